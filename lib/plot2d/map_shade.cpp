// map_shade.cpp: coastlines, borders and shaded maps: world, map, shdmap and
// the continent routines shdafr ... shdusa, with the polygon tests against
// the map window they share (qqmapclp, qqmapvis, qqmapspl) and the copies of
// the data for ranges beyond -180 ... 180 and -90 ... 90 (qqmapcpy).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/primitives.h"
#include "pen/clip.h"
#include "pen/marks.h"
#include "pen/pen.h"
#include "pen/scanfill.h"
#include "plot2d/map.h"
#include "plot2d/map_data.h"
#include "plot2d/map_shade.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

namespace vk {

// Fills c with the longitude shifts and latitude bands in which the map data must be drawn to
// cover the window; callers loop over all pairs, so up to nine copies arise and none when either
// count is 0. A window of -270 to 90 gives the shifts -360 and 0, so a point at 120 also lands at
// -240. The 0.1 degree margins keep a window of exactly -180 to 180 at one copy. From code_limit
// on, a projection gets the unshifted copy at most.
void qqmapcpy(PlotContext* ctx, MapCopies* c, int code_limit) {
  const int code = ctx->projection_code;
  const float xa = ctx->x_start, xe = ctx->x_end, ya = ctx->y_start, ye = ctx->y_end;
  c->nshift = c->nband = 0;
  if (xa < -180.1f && code < code_limit) c->shift[c->nshift++] = -360.0f;
  if (xe > 180.1f && code < code_limit) c->shift[c->nshift++] = 360.0f;
  if (xa <= 179.9f && xe >= -179.9f) c->shift[c->nshift++] = 0.0f;
  // A band maps a latitude to factor * lat + offset. Beyond the north pole this mirrors the data:
  // latitude 80 with factor -1 and offset 180 becomes 100, as far above 90 as it was below.
  auto band = [c](float offset, float factor) {
    c->offset[c->nband] = offset;
    c->factor[c->nband++] = factor;
  };
  if (ya < -90.1f && code < code_limit) band(-180.0f, -1.0f);
  if (ye > 90.1f && code < code_limit) band(180.0f, -1.0f);
  if (ya <= 89.9f && ye >= -89.9f) band(0.0f, 1.0f);
}

// Returns 0 when every point is inside the window or there are none, 1 when all points lie beyond
// the same edge, and -1 for the rest. -1 means only that the polygon may cross the window: with a
// window of 0 to 10 both ways, the points (-5, 5) and (5, 15) share no outer side and give -1. A
// NaN coordinate fails each comparison, so it also leads to -1.
int qqmapclp(const float* x, const float* y, int n, float xa, float xe, float ya, float ye) {
  if (n <= 0) return 0;
  bool inside = true, left = true, right = true, below = true, above = true;
  for (int i = 0; i < n; ++i) {
    inside = inside && x[i] >= xa && x[i] <= xe && y[i] >= ya && y[i] <= ye;
    left = left && x[i] < xa;
    right = right && x[i] > xe;
    below = below && y[i] < ya;
    above = above && y[i] > ye;
  }
  if (inside) return 0;
  return left || right || below || above ? 1 : -1;
}

// Returns 0 when all points are within the horizon angle of the map centre, 1 when none is, and 2
// for a mixture or an empty polygon. qqazipol turns each point into a direction and an angular
// distance in radians; only the distance in g is compared here, and the copies t and g keep the
// caller's points in degrees.
int qqmapvis(PlotContext* ctx, const float* x, const float* y, int n) {
  if (n <= 0) return 2;
  int within = 0;
  for (int i = 0; i < n; ++i) {
    float t = x[i], g = y[i];
    qqazipol(ctx, &t, &g);
    if (g <= ctx->horizon_angle) ++within;
  }
  return within == n ? 0 : (within == 0 ? 1 : 2);
}

// Cuts the polygon to the window and refines its long edges, with the result in x and y and its
// length in n. Returns 1 when fewer than three points remain; n is then unchanged but x and y may
// already be overwritten, so the polygon must be dropped. All four arrays need room for cap
// points.
int qqmapspl(PlotContext* ctx, float* x, float* y, float* wx, float* wy, int* n, int cap) {
  // polclp names itself in the context; the map routine's name is kept.
  char routine[sizeof ctx->routine_name];
  std::memcpy(routine, ctx->routine_name, sizeof routine);
  struct Edge {
    const char* name;
    float value;
  };
  const Edge edges[4] = {{"LEFT", ctx->x_start}, {"RIGH", ctx->x_end}, {"BOTT", ctx->y_start}, {"TOP", ctx->y_end}};
  float* from_x = x;
  float* from_y = y;
  float* to_x = wx;
  float* to_y = wy;
  int m = *n;
  // Each pass clips against one edge from one buffer pair into the other, and the swap makes the
  // output the next input. An early break may leave the result in either pair, which does no harm
  // because fewer than three points are refused below.
  for (const Edge& e : edges) {
    m = m > 0 ? polclp(from_x, from_y, m, to_x, to_y, cap, e.value, e.name) : 0;
    std::swap(from_x, to_x);
    std::swap(from_y, to_y);
    if (m < 3) break;
  }
  std::memcpy(ctx->routine_name, routine, sizeof routine);
  if (m < 3) return 1;
  // After four edges the clipped polygon is back in (x, y); densify into
  // (wx, wy): every edge longer than 2 degrees in steps of about 0.2.
  bool overflow = false;
  int k = 0;
  auto put = [&](float px, float py) {
    if (k < cap) {
      wx[k] = px;
      wy[k++] = py;
    } else {
      overflow = true;
    }
  };
  // The walk starts with the edge from the last point to the first, so together with the final put
  // after the loop the result is explicitly closed. A triangle with short edges comes out as
  // points 2, 0, 1, 2.
  for (int i = 0; i < m; ++i) {
    const int from = i == 0 ? m - 1 : i - 1;
    const float x0 = x[from], y0 = y[from], x1 = x[i], y1 = y[i];
    put(x0, y0);
    const float length = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    // Straight edges in degrees become curves in the world projections, so they need points in
    // between. An edge of 3 degrees gets 15 steps of 0.2; the last step is the edge's end, which
    // the next edge puts once more. Both repeats count towards cap.
    if (length > 2.0f) {
      const int steps = static_cast<int>(5.0f * length);
      for (int s = 1; s <= steps; ++s) {
        const float f = static_cast<float>(s) / static_cast<float>(steps);
        put(x0 + f * (x1 - x0), y0 + f * (y1 - y0));
      }
    }
  }
  put(x[m - 1], y[m - 1]);
  std::copy(wx, wx + k, x);
  std::copy(wy, wy + k, y);
  *n = k;
  // Points beyond cap are left out and reported, but the shortened polygon still counts as visible
  // and 0 is returned.
  if (overflow) qqwarn(ctx, 114, "Internal error: Overflow of map coordinates");
  return 0;
}

namespace {

constexpr char kOverflowText[] = "Internal error: Overflow of map coordinates";
constexpr int kRegionCapacity = 4000;     // a polygon of shdmap's region file
constexpr int kLandPoints = 25000;        // LAND and SEA: all polygons
constexpr int kLandPolygons = 500;
constexpr int kContinentCapacity = 25000; // a polygon of the continent routines
constexpr int kLandCrossings = 100;
constexpr int kShoreCrossings = 200;

// A polygon in degrees (converted in place to plot coordinates before it is
// drawn) with its capacity; points beyond it set the overflow flag.
struct MapPolygon {
  std::vector<float> x, y;
  std::vector<float> wx, wy;  // the work arrays of qqmapspl, on first need
  // Number of points in use. The vectors stay at their full reserved size, so x.size() is the
  // capacity and must not be taken for the point count.
  int n = 0;
  int capacity = 0;
  bool overflow = false;
  // Must succeed before the first add; the capacity is set only after both arrays have been
  // allocated, so after a failure add stores nothing.
  bool reserve(int cap) {
    try {
      x.resize(static_cast<std::size_t>(cap));
      y.resize(static_cast<std::size_t>(cap));
    } catch (const std::bad_alloc&) {
      return false;
    }
    capacity = cap;
    return true;
  }
  // Leaves out a point that does not fit. The overflow flag is not cleared when a receiver starts
  // the next polygon, which lets the shading routines report it once after all copies.
  void add(float px, float py) {
    if (n < capacity) {
      x[static_cast<std::size_t>(n)] = px;
      y[static_cast<std::size_t>(n++)] = py;
    } else {
      overflow = true;
    }
  }
};

// The polygon visibility of the shading readers (P in degrees, after the
// copy): false when the polygon cannot be seen. split: world projections
// clip and densify the polygon (qqmapspl).
bool visible(PlotContext* ctx, MapPolygon* p, bool split) {
  const int code = ctx->projection_code;
  // With a circular map border only the angular distance from the centre decides, and a mixed
  // polygon is kept whole.
  if (map_azimuthal(code) && ctx->map_circle == 1) return qqmapvis(ctx, p->x.data(), p->y.data(), p->n) != 1;
  if (code == 0 || map_world(code)) {
    const int r = qqmapclp(p->x.data(), p->y.data(), p->n, ctx->x_start, ctx->x_end, ctx->y_start, ctx->y_end);
    if (r == 1) return false;
    // Only here does the polygon change: n and the points are replaced by the clipped, refined
    // ones. With split false, or for code 0, a crossing polygon stays as it is, so point indices
    // noted by the caller remain valid.
    if (r == -1 && map_world(code) && split) {
      if (p->wx.empty()) {
        try {
          p->wx.resize(p->x.size());
          p->wy.resize(p->y.size());
        } catch (const std::bad_alloc&) {
          // Without memory for the work arrays the polygon is drawn unclipped rather than lost.
          return true;
        }
      }
      return qqmapspl(ctx, p->x.data(), p->y.data(), p->wx.data(), p->wy.data(), &p->n, p->capacity) == 0;
    }
  }
  return true;
}

// Converts the polygon's points to plot coordinates in place.
void to_plot(PlotContext* ctx, MapPolygon* p) {
  // Afterwards the points are no longer degrees, so visible and the collecting for the hatching
  // have to come before this step.
  for (int i = 0; i < p->n; ++i) {
    float px, py;
    qqpos2pt(ctx, p->x[static_cast<std::size_t>(i)], p->y[static_cast<std::size_t>(i)], &px, &py);
    p->x[static_cast<std::size_t>(i)] = px;
    p->y[static_cast<std::size_t>(i)] = py;
  }
}

// Drops the points a projection cannot show (NaN), so a fill sees only
// real points; returns the count left.
int finite_only(float* x, float* y, int n) {
  // The write index k never passes the read index i, so the arrays can be compacted in place.
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (std::isfinite(x[i]) && std::isfinite(y[i])) {
      x[k] = x[i];
      y[k++] = y[i];
    }
  }
  return k;
}

// Outline through points 0 ... last, closed back to point 0 when closed.
void outline(PlotContext* ctx, const float* x, const float* y, int n, bool closed) {
  if (n < 1) return;
  qqmove(ctx, x[0], y[0]);
  for (int i = 1; i < n; ++i) qqdraw(ctx, x[i], y[i]);
  if (closed) qqdraw(ctx, x[0], y[0]);
}

// The arrays are compacted in place, which moves points to lower indices after a NaN. An outline
// or anything else that relies on point positions must therefore be finished first. Fewer than
// three remaining points enclose no area and draw nothing.
void fill(PlotContext* ctx, float* x, float* y, int n) {
  const int k = finite_only(x, y, n);
  if (k < 3) return;
  qqflush(ctx);
  qqdfill(ctx, x, y, k);
}

// Keeps the colour (and the pattern) of a routine and restores them.
class KeptColour {
 public:
  explicit KeptColour(PlotContext* ctx) : ctx_(ctx), colour_(ctx->current_colour), pattern_(ctx->shading_pattern) {}
  // Runs on every way out of the routine, early returns included. Pen output is flushed before the
  // colour changes, and a value that is still the same causes no call.
  ~KeptColour() {
    qqflush(ctx_);
    if (ctx_->current_colour != colour_) qqdcolour(ctx_, colour_);
    if (ctx_->shading_pattern != pattern_) qqshdpat(ctx_, pattern_);
  }
  KeptColour(const KeptColour&) = delete;
  KeptColour& operator=(const KeptColour&) = delete;

 private:
  PlotContext* ctx_;
  std::int32_t colour_, pattern_;
};

// The clip window of the axis system, set unless the map is a world
// projection (whose outline is no rectangle).
class MapClip {
 public:
  // The decision is stored in set_, so the destructor undoes exactly what the constructor did.
  // With always true the window is also set for world projections, as the routine map needs it.
  MapClip(PlotContext* ctx, bool always = false) : ctx_(ctx), set_(always || !map_world(ctx->projection_code)) {
    if (set_) qqclip(ctx_, 0);
  }
  ~MapClip() {
    if (set_) qqclip(ctx_, 1);
  }
  MapClip(const MapClip&) = delete;
  MapClip& operator=(const MapClip&) = delete;

 private:
  PlotContext* ctx_;
  bool set_;
};

// Polygons of one copy of a polygon-grammar file into a MapPolygon, each
// complete polygon handed to done(region).
template <class Select, class Done>
class PolygonCollector : public MapReceiver {
 public:
  PolygonCollector(MapPolygon* p, float shift, float offset, float factor, Select select, Done done)
      : p_(p), shift_(shift), offset_(offset), factor_(factor), select_(select), done_(done) {}
  // Set by select when no later region can match; the following polygons are then refused without
  // asking. The file is still read to its end, and each copy starts with a new collector and stop
  // false.
  bool stop = false;
  void begin(int region, int, int, float) override {
    region_ = region;
    p_->n = 0;
    taken_ = !stop && select_(region, &stop);
  }
  void point(float lon, float lat, bool) override {
    // The copy is applied while reading, so everything after it sees window degrees: longitude
    // -170 with shift 360 is stored as 190.
    if (taken_) p_->add(lon + shift_, lat * factor_ + offset_);
  }
  // An empty polygon is not handed on, and clearing taken_ keeps points or a second end before the
  // next begin from having an effect.
  void end() override {
    if (taken_ && p_->n > 0) done_(region_);
    taken_ = false;
  }

 private:
  MapPolygon* p_;
  float shift_, offset_, factor_;
  Select select_;
  Done done_;
  int region_ = 0;
  bool taken_ = false;
};

// Reads the whole file once for each shift and band, opening it anew each time. Returns false as
// soon as an opening fails, for which qqmapopn has already warned; copies done before that stay
// drawn. select and done are copied into each collector, so state they share between copies must
// be captured by reference.
template <class Select, class Done>
bool read_polygon_copies(PlotContext* ctx, int file_number, MapPolygon* p, Select select, Done done) {
  MapCopies copies;
  // The limit 20 admits shifted copies for the cylindrical and world projections; conical and
  // azimuthal maps get the unshifted data only.
  qqmapcpy(ctx, &copies, 20);
  for (int s = 0; s < copies.nshift; ++s) {
    for (int b = 0; b < copies.nband; ++b) {
      std::FILE* f = qqmapopn(ctx, file_number);
      if (!f) return false;
      PolygonCollector<Select, Done> reader(p, copies.shift[s], copies.offset[b], copies.factor[b], select, done);
      map_read_polygons(ctx, f, &reader);
      std::fclose(f);
    }
  }
  return true;
}

// The land of a call collected for the software hatching.
struct LandCollection {
  std::vector<float> x, y;
  std::vector<int> counts;
  std::size_t max_points = 0;
  std::size_t max_polygons = 0;
  bool overflow = false;
  // Takes a polygon whole or not at all, since a cut contour would falsify the hatching. The
  // points of all polygons lie one after another in x and y, and counts holds their lengths. After
  // an overflow a smaller polygon can still fit and is taken.
  void add(const float* px, const float* py, int n) {
    if (n <= 0) return;
    if (counts.size() >= max_polygons || x.size() + static_cast<std::size_t>(n) > max_points) {
      overflow = true;
      return;
    }
    x.insert(x.end(), px, px + n);
    y.insert(y.end(), py, py + n);
    counts.push_back(n);
  }
};

// Hatches the collected land (mode 0) or the sea round it (mode 1) with
// scan lines through the pen layer. World projections pass their outline
// down as the edges of the sea's scan lines.
void hatch_land(PlotContext* ctx, LandCollection* land, int mode, int max_crossings) {
  std::vector<int> counts, chains;
  std::size_t chain_total = 0;
  for (int c : land->counts) {
    if (c > 0) {
      counts.push_back(c);
      // Each contour gets 20 chain entries more than it has points, and vertex_chains must hold
      // the sum over all contours.
      chains.push_back(c + 20);
      chain_total += static_cast<std::size_t>(c) + 20;
    }
  }
  std::vector<float> px, py;
  std::vector<std::uint32_t> vertex_chains;
  std::vector<float> crossings;
  std::vector<std::uint32_t> crossing_chain;
  std::vector<float> ox, oy;
  try {
    px.resize(land->x.size());
    py.resize(land->y.size());
    vertex_chains.resize(chain_total);
    crossings.resize(static_cast<std::size_t>(max_crossings));
    // The chain array is larger than the crossing array by 10 entries for each full hundred: 110
    // for 100 crossings, 220 for 200.
    crossing_chain.resize(static_cast<std::size_t>(max_crossings) + 10 * (max_crossings / 100));
  } catch (const std::bad_alloc&) {
    qqwarnc(ctx, 53);
    return;
  }
  // Without land there is nothing to hatch in mode 0, while in mode 1 the whole map is sea and the
  // work goes on.
  if (counts.empty() && mode == 0) return;
  const auto sx = static_cast<float>(ctx->page_origin_x), sy = static_cast<float>(ctx->page_origin_y);
  // qqhatch gets page coordinates here, so the page origin is added to the contours; the map
  // outline below needs the same offset to match them.
  for (std::size_t i = 0; i < land->x.size(); ++i) {
    qqpos2pt(ctx, land->x[i], land->y[i], &px[i], &py[i]);
    px[i] += sx;
    py[i] += sy;
  }
  // Points a projection cannot show leave their contour.
  {
    // Compacts all contours in place. A contour left with fewer than three points is removed by
    // setting the write index back to its start, so the next one overwrites it. counts and chains
    // are rebuilt together because their entries must stay paired.
    std::size_t from = 0, to = 0;
    std::vector<int> kept_counts, kept_chains;
    for (int c : counts) {
      const std::size_t start = to;
      for (int i = 0; i < c; ++i, ++from) {
        if (std::isfinite(px[from]) && std::isfinite(py[from])) {
          px[to] = px[from];
          py[to++] = py[from];
        }
      }
      const int kept = static_cast<int>(to - start);
      if (kept >= 3) {
        kept_counts.push_back(kept);
        kept_chains.push_back(kept + 20);
      } else {
        to = start;
      }
    }
    counts.swap(kept_counts);
    chains.swap(kept_chains);
  }
  HatchOutline edges{nullptr, nullptr, 0};
  const HatchOutline* outline_edges = nullptr;
  if (mode == 1 && map_world(ctx->projection_code)) {
    // The first call, without arrays, asks for the number of outline points; the second fills
    // arrays of that size and returns how many it wrote.
    const int m = map_outline(ctx, nullptr, nullptr, 0);
    if (m > 0) {
      try {
        ox.resize(static_cast<std::size_t>(m));
        oy.resize(static_cast<std::size_t>(m));
      } catch (const std::bad_alloc&) {
        qqwarnc(ctx, 53);
        return;
      }
      const int got = map_outline(ctx, ox.data(), oy.data(), m);
      for (int i = 0; i < got; ++i) {
        ox[static_cast<std::size_t>(i)] += sx;
        oy[static_cast<std::size_t>(i)] += sy;
      }
      edges = {ox.data(), oy.data(), got};
      outline_edges = &edges;
    }
  }
  if (counts.empty()) {
    // All sea: one empty contour far outside gives no crossings.
    px.assign(3, -1e6f);
    py.assign({-1e6f, -1e6f + 1, -1e6f + 2});
    // Three points and 3 + 20 chain entries keep the array sizes in step with the rule used above
    // for real contours.
    counts = {3};
    chains = {23};
    vertex_chains.resize(23);
  }
  ctx->user_primitive_active = 1;
  qqhatch(ctx, mode, px.data(), py.data(), counts.data(), static_cast<int>(counts.size()), 0.9999f,
          vertex_chains.data(), chains.data(), max_crossings, crossings.data(),
          static_cast<int>(crossing_chain.size()), crossing_chain.data(), nullptr, outline_edges);
  // The flush comes before the flag is cleared, so that pending hatch lines go out while it is
  // still set.
  qqflush(ctx);
  ctx->user_primitive_active = 0;
}

// Keywords of shdmap, in their selection order.
constexpr char kShadeKeys[] = "ALL +ANTA+AFRI+EURA+AUST+EURO+NORT+SOUT+LAKE+LAND+SEA +GSHL+GSHI+GSHH+LSEA+ISEA+HSEA";

void shade_shorelines(PlotContext* ctx, int selection);

// Shades the regions of file 1. s is the keyword's position in kShadeKeys counted from 0: 0 takes
// all regions, 1 to 8 a single selection, and 9 and 10 collect the polygons as land to hatch the
// land or the sea at the end. Selection 3 is folded into 5, which takes the file's regions 3 and
// 5.
void shade_regions(PlotContext* ctx, int s) {
  if (s == 3) s = 5;
  const bool collect = s >= 9;
  MapPolygon p;
  LandCollection land;
  if (!p.reserve(kRegionCapacity)) return qqwarnc(ctx, 53);
  land.max_points = kLandPoints;
  land.max_polygons = kLandPolygons;
  MapClip clip(ctx);
  KeptColour kept(ctx);
  const int code = ctx->projection_code;
  // A conical map that starts at the equator or north of it leaves Antarctica out.
  const bool no_antarctica = map_conical(code) && ctx->y_start > -0.1f;
  auto select = [&](int r, bool* stop) {
    const bool selected = (r == s || s == 0 || s > 8 || (r == 3 && s == 5)) && !(r == 1 && no_antarctica);
    // The file is taken to be sorted by region: with s = 4, the first polygon of region 5 ends the
    // selection. The selections that take all regions never stop.
    if (!selected && r > s && s != 0 && s <= 8) *stop = true;
    return selected;
  };
  auto done = [&](int region) {
    if (!visible(ctx, &p, true)) return;
    if (collect) {
      land.add(p.x.data(), p.y.data(), p.n);
      return;
    }
    to_plot(ctx, &p);
    if (ctx->area_outline == 1) {
      // A region 1 polygon of more than 500 points is outlined without its last two points and
      // without the closing line: with 600 points the pen ends at index 597. The fill below still
      // uses all points.
      const bool open = region == 1 && p.n > 500;
      outline(ctx, p.x.data(), p.y.data(), open ? p.n - 2 : p.n, !open);
    }
    if (ctx->pattern_type != 0) fill(ctx, p.x.data(), p.y.data(), p.n);
  };
  if (!read_polygon_copies(ctx, 1, &p, select, done)) return;
  // Hatching waits until all copies are read, since land from any copy must interrupt the sea's
  // scan lines. If a file could not be opened, nothing is hatched.
  if (collect) hatch_land(ctx, &land, s == 10 ? 1 : 0, kLandCrossings);
  if (p.overflow || land.overflow) qqwarn(ctx, 114, kOverflowText);
}

// GSHHS shorelines for the shading: polygons of levels 1 and 2, with the
// pole closed for Antarctica and the 180-degree jumps noted.
class ShorelineShader : public MapReceiver {
 public:
  ShorelineShader(PlotContext* ctx, MapPolygon* p, LandCollection* land, int selection, int smallest, float shift,
                  float offset, float factor)
      : ctx_(ctx), p_(p), land_(land), sea_(selection >= 14), smallest_(smallest), shift_(shift), offset_(offset),
        factor_(factor) {}
  // Takes polygons of levels 1 and 2. One whose north value is below -60 is treated as Antarctica,
  // which gets a pole closure in point and is skipped on conical maps that start at about the
  // equator or north of it.
  void begin(int, int level, int, float north) override {
    p_->n = 0;
    antarctica_ = north < -60.0f;
    taken_ = (level == 1 || level == 2) &&
             !(antarctica_ && map_conical(ctx_->projection_code) && ctx_->y_start > -0.1f);
    first_jump_ = last_jump_ = -1;
  }
  void point(float lon, float lat, bool) override {
    if (!taken_) return;
    // The file longitudes are compared without the shift, so a step such as 179.9 to -179.9 shows
    // as a jump in every copy. The test on n keeps the previous polygon's last longitude out of
    // it.
    if (p_->n > 0 && std::fabs(lon - previous_) > 15.0f) {
      // Instead of noting a jump, the outline is led to latitude -90 at the old longitude and
      // along it to the new one, so the fill reaches the pole. The pole latitude passes through
      // the same band formula as the data.
      if (antarctica_ && p_->n + 2 < p_->capacity) {
        p_->add(previous_ + shift_, -90.0f * factor_ + offset_);
        p_->add(lon + shift_, -90.0f * factor_ + offset_);
        previous_ = lon;
        return;
      }
      // Only the first and the last jump are kept, as indices of the first point after each jump.
      last_jump_ = p_->n;
      if (first_jump_ < 0) first_jump_ = p_->n;
    }
    previous_ = lon;
    p_->add(lon + shift_, lat * factor_ + offset_);
  }
  void end() override {
    // visible must not split here: clipping would renumber the points and make the noted jump
    // indices meaningless.
    if (!taken_ || p_->n == 0 || !visible(ctx_, p_, false)) return;
    // The sea path needs degrees and therefore leaves before to_plot.
    if (sea_) return collect();
    const int n = p_->n;
    to_plot(ctx_, p_);
    float* x = p_->x.data();
    float* y = p_->y.data();
    if (ctx_->area_outline == 1) {
      qqmove(ctx_, x[0], y[0]);
      for (int i = 1; i < n; ++i) {
        // Lifting the pen at the jumps avoids a line across the whole map.
        if (i == first_jump_ || i == last_jump_) {
          qqmove(ctx_, x[i], y[i]);
        } else {
          qqdraw(ctx_, x[i], y[i]);
        }
      }
    }
    if (ctx_->pattern_type == 0) return;
    // Equal indices mean no jump (-1 and -1) or a single one; in both cases the polygon is filled
    // in one piece.
    if (first_jump_ == last_jump_) return fill(ctx_, x, y, n);
    // The part between the jumps is a polygon of its own; the rest is
    // closed by a vertical line at the last jump's x.
    std::vector<float> fx(x + first_jump_, x + last_jump_), fy(y + first_jump_, y + last_jump_);
    // fill compacts its arrays, so the inner part is passed as a copy and the indices into x and y
    // still hold for the rest.
    fill(ctx_, fx.data(), fy.data(), static_cast<int>(fx.size()));
    const int between = last_jump_ - first_jump_;
    const float x0 = x[last_jump_], y0 = y[first_jump_], y1 = y[last_jump_];
    for (int k = 0; k < between; ++k) {
      // Spreads the replaced points evenly from y0 to y1: five points get f = 0, 0.25, 0.5, 0.75
      // and 1. The point count stays n, and a single point would otherwise divide by zero.
      const float f = between > 1 ? static_cast<float>(k) / static_cast<float>(between - 1) : 0.0f;
      x[first_jump_ + k] = x0;
      y[first_jump_ + k] = y0 + f * (y1 - y0);
    }
    fill(ctx_, x, y, n);
  }

 private:
  // Adds one polygon in degrees to the land for the sea hatching. Polygons with smallest_ points
  // or fewer are left out, so the sea lines run over small islands.
  void collect() {
    if (p_->n <= smallest_) return;
    float* x = p_->x.data();
    float* y = p_->y.data();
    const int n = p_->n;
    int jump1 = -1, jump2 = -1;
    for (int i = 1; i < n; ++i) {
      // The difference is taken round the circle: 179 to -179 gives 358, then 2, and is no jump.
      // Only steps of more than 100 degrees the short way count, and from the third one on they
      // are ignored.
      float d = std::fmod(std::fabs(x[i] - x[i - 1]), 360.0f);
      d = std::min(d, 360.0f - d);
      if (d > 100.0f && y[i] - offset_ > 60.0f) {
        if (jump1 < 0) {
          jump1 = i;
        } else if (jump2 < 0) {
          jump2 = i;
        }
      }
    }
    if (jump1 < 0) return land_->add(x, y, n);
    const int until = jump2 < 0 ? n : jump2;
    // The change is made on copies because the stretch between the jumps is needed again,
    // unchanged, for the second polygon.
    std::vector<float> cx(x, x + n), cy(y, y + n);
    for (int i = jump1; i < until; ++i) {
      // Points of the stretch with a negative longitude are moved to the eastern edge: -170
      // becomes 180, before the shift is added. The contour then stays on one side of the map
      // instead of running across it.
      if (cx[static_cast<std::size_t>(i)] - shift_ < 0.0f) cx[static_cast<std::size_t>(i)] = shift_ + 180.0f;
    }
    land_->add(cx.data(), cy.data(), n);
    if (jump2 < 0) return;
    std::vector<float> sx(x + jump1, x + jump2), sy(y + jump1, y + jump2);
    for (float& v : sx) {
      if (!(v - shift_ > 0.0f)) v = shift_ - 179.99f;
    }
    land_->add(sx.data(), sy.data(), static_cast<int>(sx.size()));
  }

  PlotContext* ctx_;
  MapPolygon* p_;
  LandCollection* land_;
  bool sea_;
  int smallest_;
  float shift_, offset_, factor_;
  bool taken_ = false, antarctica_ = false;
  // The last file longitude, without the copy's shift; it has a meaning only once the polygon has
  // a point.
  float previous_ = 0.0f;
  int first_jump_ = -1, last_jump_ = -1;
};

// Polygon capacities of the GSHHS shading by resolution. The intermediate
// shoreline's largest polygon (Eurasia) has 35,321 points: its capacity is
// 36,000.
constexpr int kShoreCapacity[3] = {8200, 36000, 170000};
// Limits for the land collected over all copies of one call, indexed by resolution like the
// polygon capacities. kSeaSmallest is the point count up to which a polygon is ignored for the
// sea.
constexpr std::size_t kSeaPoints[3] = {50000, 200000, 900000};
constexpr std::size_t kSeaPolygons[3] = {300, 600, 1200};
constexpr int kSeaSmallest[3] = {20, 50, 100};

// Selections 11 to 13 shade the shoreline polygons and 14 to 16 hatch the sea, in each case by
// rising resolution: 12 and 15 both give resolution 1. The clip window is the caller's task,
// unlike in shade_regions.
void shade_shorelines(PlotContext* ctx, int selection) {
  const int resolution = (selection - 11) % 3;
  MapPolygon p;
  LandCollection land;
  if (!p.reserve(kShoreCapacity[resolution])) return qqwarnc(ctx, 53);
  land.max_points = kSeaPoints[resolution];
  land.max_polygons = kSeaPolygons[resolution];
  KeptColour kept(ctx);
  MapCopies copies;
  qqmapcpy(ctx, &copies, 20);
  for (int s = 0; s < copies.nshift; ++s) {
    for (int b = 0; b < copies.nband; ++b) {
      std::uint64_t size = 0;
      std::FILE* f = qqmapopn(ctx, kMapFileGshhsLow + resolution, &size);
      if (!f) return;
      ShorelineShader shader(ctx, &p, &land, selection, kSeaSmallest[resolution], copies.shift[s], copies.offset[b],
                             copies.factor[b]);
      map_read_gshhs(ctx, f, size, &shader);
      std::fclose(f);
    }
  }
  if (selection >= 14) hatch_land(ctx, &land, 1, kShoreCrossings);
  if (p.overflow || land.overflow) qqwarn(ctx, 114, kOverflowText);
}

// The lines of a GSHHS or river file (world with bases 1-5): the pen
// moves across the date line and over points outside a world map.
class ShorelineLines : public MapReceiver {
 public:
  // shorelines: GSHHS data, with its level filter and the pen lifted
  // across the date line.
  ShorelineLines(PlotContext* ctx, float shift, float offset, float factor, bool shorelines)
      : ctx_(ctx), shift_(shift), offset_(offset), factor_(factor), world_(map_world(ctx->projection_code)),
        shorelines_(shorelines) {}
  void begin(int, int level, int, float) override {
    const int filter = ctx_->level_filter;
    // Filter 0 and 4 take every level; with 4, qqmapopn opens the river files in place of the
    // shorelines. Other values take the polygons of just that level.
    taken_ = !shorelines_ || filter == 0 || filter == 4 || filter == level;
    drawn_ = false;
  }
  void point(float lon, float lat, bool draw) override {
    if (!taken_) return;
    const float x = lon + shift_, y = lat * factor_ + offset_;
    // World maps have no rectangular clip window, so points outside the range are dropped here and
    // the next point inside starts a new line. Other projections rely on the clip window.
    if (world_ && !(x >= ctx_->x_start && x <= ctx_->x_end && y >= ctx_->y_start && y <= ctx_->y_end)) {
      drawn_ = false;
      return;
    }
    float px, py;
    qqpos2pt(ctx_, x, y, &px, &py);
    // A line is drawn only when the line already has a placed point, the file asks for drawing,
    // and shoreline data has not jumped by more than 15 degrees.
    if (drawn_ && draw && !(shorelines_ && std::fabs(lon - previous_) > 15.0f)) {
      qqdraw(ctx_, px, py);
    } else {
      qqmove(ctx_, px, py);
    }
    previous_ = lon;
    drawn_ = true;
  }
  void end() override { drawn_ = false; }

 private:
  PlotContext* ctx_;
  float shift_, offset_, factor_;
  bool world_, shorelines_;
  bool taken_ = true, drawn_ = false;
  float previous_ = 0.0f;
};

// The political borders of file 0 (polygon grammar, every marker ends a
// line).
void draw_borders(PlotContext* ctx) {
  KeptColour kept(ctx);
  MapClip clip(ctx);
  MapCopies copies;
  qqmapcpy(ctx, &copies, 20);
  ctx->user_primitive_active = 1;
  for (int s = 0; s < copies.nshift; ++s) {
    for (int b = 0; b < copies.nband; ++b) {
      std::FILE* f = qqmapopn(ctx, 0);
      if (!f) {
        // The flag must be cleared on this way out too, or it would stay set after the routine.
        ctx->user_primitive_active = 0;
        return;
      }
      ShorelineLines lines(ctx, copies.shift[s], copies.offset[b], copies.factor[b], false);
      map_read_polygons(ctx, f, &lines);
      std::fclose(f);
    }
  }
  qqflush(ctx);
  ctx->user_primitive_active = 0;
}

// The coast and border lines of `map` (line grammar) through the map line
// routines.
class MapLines : public MapReceiver {
 public:
  MapLines(PlotContext* ctx, float shift, float offset, float factor)
      : ctx_(ctx), shift_(shift), offset_(offset), factor_(factor) {}
  void begin(int, int, int, float) override {}
  // Passes window degrees on, not plot coordinates; the map line routines do the conversion
  // themselves.
  void point(float lon, float lat, bool draw) override {
    const float x = lon + shift_, y = lat * factor_ + offset_;
    if (draw) {
      qqmapdrw(ctx_, x, y);
    } else {
      qqmapmov(ctx_, x, y);
    }
  }
  void end() override {}

 private:
  PlotContext* ctx_;
  float shift_, offset_, factor_;
};

void qqmapdat(PlotContext* ctx, int number) {
  KeptColour kept(ctx);
  MapCopies copies;
  // The limit is 10 here, not 20: line files get shifted copies in the cylindrical projections
  // only.
  qqmapcpy(ctx, &copies, 10);
  for (int s = 0; s < copies.nshift; ++s) {
    for (int b = 0; b < copies.nband; ++b) {
      std::FILE* f = map_line_file_open(ctx, number);
      if (!f) return;
      MapLines lines(ctx, copies.shift[s], copies.offset[b], copies.factor[b]);
      map_read_lines(ctx, f, &lines);
      std::fclose(f);
    }
  }
}

// The continent routines: continent, largest region and file number.
struct ContinentFile {
  const char* name;
  int continent;
  int largest;
  int file;
};

// Shades the regions listed in inray with the patterns of ipray and the colours of icray, all of
// length n. An n above the largest region number or a region number out of range brings a warning
// but does not stop the call; n below 1 or a null array does.
void qqshdreg(PlotContext* ctx, const int* inray, const int* ipray, const int* icray, int n,
              const ContinentFile& c) {
  if (n < 1 || n > c.largest) qqwarni(ctx, 2, n);
  if (n < 1 || !inray || !ipray || !icray) return;
  MapPolygon p;
  if (!p.reserve(kContinentCapacity)) return qqwarnc(ctx, 53);
  for (int i = 0; i < n; ++i) {
    if (inray[i] < 0 || inray[i] > c.largest) qqwarni(ctx, 2, inray[i]);
  }
  KeptColour kept(ctx);
  // Saved before the loops because they change the current colour; a colour entry of -1 stands for
  // this one.
  const std::int32_t colour = ctx->current_colour;
  ctx->entry_fill = 1;
  for (int i = 0; i < n; ++i) {
    qqshdpat(ctx, ipray[i]);
    qqdcolour(ctx, icray[i] == -1 ? colour : icray[i]);
    qqlegrec(ctx, i + 1);
  }
  qqdcolour(ctx, colour);
  MapClip clip(ctx);
  // Links the two lambdas: select stores the list index that fits the polygon just begun, and done
  // takes pattern and colour from it. The capture by reference keeps a single entry although the
  // collectors copy the lambdas.
  int entry = -1;
  // Region number 0 in the list fits every region. For continent 4, three numbers also cover
  // further file regions: 29 takes 29, 36 and 44.
  auto matches = [&](int i, int r) {
    if (inray[i] == r || inray[i] == 0) return true;
    if (c.continent != 4) return false;
    switch (inray[i]) {
      case 29: return r == 36 || r == 44;
      case 15: return r == 34 || r == 35 || r == 40 || r == 43 || r == 45;
      case 31: return r == 33 || r == 37 || r == 38 || r == 39 || r == 41 || r == 42 || r == 46;
      default: return false;
    }
  };
  auto select = [&](int r, bool*) {
    entry = -1;
    for (int i = 0; i < n; ++i) {
      // The last matching entry wins. With the list {0, 15}, region 34 of continent 4 gets the
      // second entry and the remaining regions the first; with {15, 0} the second entry would take
      // everything.
      if (matches(i, r)) entry = i;
    }
    return entry >= 0;
  };
  auto done = [&](int) {
    if (!visible(ctx, &p, true)) return;
    to_plot(ctx, &p);
    qqshdpat(ctx, ipray[entry]);
    qqdcolour(ctx, icray[entry] == -1 ? colour : icray[entry]);
    if (ctx->area_outline == 1) outline(ctx, p.x.data(), p.y.data(), p.n, true);
    if (ctx->pattern_type != 0) fill(ctx, p.x.data(), p.y.data(), p.n);
  };
  read_polygon_copies(ctx, c.file, &p, select, done);
  if (p.overflow) qqwarn(ctx, 114, kOverflowText);
}

void continent(const char* name, const ContinentFile& c, const int* inray, const int* ipray, const int* icray,
               int n) {
  PlotContext* ctx = qqgetctx(2, 3, name);
  if (!ctx) return;
  qqshdreg(ctx, inray, ipray, icray, n, c);
}

}  // namespace

}  // namespace vk

using vk::ContinentFile;

extern "C" void shdmap(const char* carea) {
  vk::PlotContext* ctx = vk::qqgetctx(2, 3, "shdmap");
  if (!ctx) return;
  const int k = vk::qqkeyidx(ctx, vk::kShadeKeys, 17, carea ? carea : "");
  if (k == 0) return;
  // Positions 12 to 17 are the shoreline keywords and become selections 11 to 16. The clip window
  // is set here for them, while shade_regions sets its own.
  if (k >= 12) {
    vk::MapClip clip(ctx);
    vk::shade_shorelines(ctx, k - 1);
    return;
  }
  vk::shade_regions(ctx, k - 1);
}

extern "C" void world(void) {
  vk::PlotContext* ctx = vk::qqgetctx(2, 3, "world");
  if (!ctx) return;
  {
    vk::KeptColour kept(ctx);
    // A content of 1 draws borders only, 0 coastlines only, and other values draw both.
    if (ctx->world_content != 1) {
      if (ctx->map_base == 0) {
        // The region shading serves as a line drawing: outline on, pattern 0 so nothing is filled.
        // The user's two settings are put back right after.
        const std::int32_t outline = ctx->area_outline, pattern = ctx->pattern_type;
        ctx->area_outline = 1;
        ctx->pattern_type = 0;
        vk::shade_regions(ctx, 0);
        ctx->area_outline = outline;
        ctx->pattern_type = pattern;
      } else {
        if (ctx->map_base == 5 && ctx->user_file_kind == 0) {
          vk::qqwarn(ctx, 118, "No call to MAPFIL before");
          return;
        }
        vk::MapClip clip(ctx);
        vk::MapCopies copies;
        vk::qqmapcpy(ctx, &copies, 20);
        const int number = ctx->map_base + 20;
        // Kind 2 is the text format chosen with mapfil. It has its own reader and is drawn without
        // the level filter and the lift at longitude jumps.
        const bool text = ctx->map_base == 5 && ctx->user_file_kind == 2;
        bool opened = true;
        // The break leaves the inner loop and the cleared flag ends the outer one, so a missing
        // file is tried and warned about once, not for each copy.
        for (int s = 0; s < copies.nshift && opened; ++s) {
          for (int b = 0; b < copies.nband && opened; ++b) {
            std::uint64_t size = 0;
            std::FILE* f = vk::qqmapopn(ctx, number, &size);
            if (!f) {
              opened = false;
              break;
            }
            vk::ShorelineLines lines(ctx, copies.shift[s], copies.offset[b], copies.factor[b], !text);
            if (text) {
              vk::map_read_mapg(ctx, f, &lines);
            } else {
              vk::map_read_gshhs(ctx, f, size, &lines);
            }
            std::fclose(f);
          }
        }
        vk::qqflush(ctx);
        if (!opened) return;
      }
    }
  }
  // The block above has ended, so its clip window and colour are restored before draw_borders sets
  // its own. After a failed opening of a shoreline file this line is not reached.
  if (ctx->world_content != 0) vk::draw_borders(ctx);
}

extern "C" void map(const char* cregion, const char* ctype) {
  vk::PlotContext* ctx = vk::qqgetctx(2, 3, "map");
  if (!ctx) return;
  const int region = vk::qqkeyidx(ctx, "ALL +ASIA+AUST+EURO+NORT+SOUT+AFRI+ANTA", 8, cregion ? cregion : "");
  if (region == 0) return;
  const int type = vk::qqkeyidx(ctx, "COAS+POLI+ALL ", 3, ctype ? ctype : "");
  if (type == 0) return;
  vk::MapClip clip(ctx, true);
  const bool coasts = type != 2, borders = type != 1;
  // All regions together are coast files 3 to 9 and border files 10 to 15; file 2 is not among
  // them.
  if (region == 1) {
    if (coasts) {
      for (int f = 3; f <= 9; ++f) vk::qqmapdat(ctx, f);
    }
    if (borders) {
      for (int f = 10; f <= 15; ++f) vk::qqmapdat(ctx, f);
    }
    return;
  }
  // ASIA AUST EURO NORT SOUT AFRI ANTA: coast and border files.
  static constexpr int kCoast[7] = {3, 4, 5, 6, 7, 8, 9};
  // Both tables are indexed by the keyword position minus 2: EURO is position 4, so index 2 gives
  // coast file 5 and border file 11.
  static constexpr int kBorder[7] = {2, 10, 11, 12, 14, 13, 9};
  const int i = region - 2;
  if (coasts) vk::qqmapdat(ctx, kCoast[i]);
  // Asia's border file 2 is drawn only when borders alone are asked for; with ALL, Asia gets its
  // coast file only.
  if (borders && (i != 0 || type == 2)) vk::qqmapdat(ctx, kBorder[i]);
}

// The numbers in braces are the continent, the largest region number and the data file: here
// regions up to 52 from file 4. The wrappers that follow differ only in these values.
extern "C" void shdafr(const int* inray, const int* ipray, const int* icray, int n) {
  vk::continent("shdafr", {"shdafr", 1, 52, 4}, inray, ipray, icray, n);
}
extern "C" void shdasi(const int* inray, const int* ipray, const int* icray, int n) {
  vk::continent("shdasi", {"shdasi", 2, 51, 5}, inray, ipray, icray, n);
}
extern "C" void shdaus(const int* inray, const int* ipray, const int* icray, int n) {
  vk::continent("shdaus", {"shdaus", 3, 14, 6}, inray, ipray, icray, n);
}
// Continent number 4 also switches on the additional region matches in qqshdreg.
extern "C" void shdeur(const int* inray, const int* ipray, const int* icray, int n) {
  vk::continent("shdeur", {"shdeur", 4, 52, 2}, inray, ipray, icray, n);
}
extern "C" void shdnor(const int* inray, const int* ipray, const int* icray, int n) {
  vk::continent("shdnor", {"shdnor", 5, 32, 7}, inray, ipray, icray, n);
}
extern "C" void shdsou(const int* inray, const int* ipray, const int* icray, int n) {
  vk::continent("shdsou", {"shdsou", 6, 13, 8}, inray, ipray, icray, n);
}
extern "C" void shdusa(const int* inray, const int* ipray, const int* icray, int n) {
  vk::continent("shdusa", {"shdusa", 7, 51, 3}, inray, ipray, icray, n);
}
