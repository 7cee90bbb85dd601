// points.cpp: contour lines returned to the caller instead of drawn. conpts
// traces a grid exactly as contur does; tripts finds the level's segment in
// every triangle and links the segments into lines, which contri draws.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <unordered_map>

#include "contour/contour.h"
#include "core/context.h"
#include "core/messages.h"
#include "velorc.h"

namespace vk {

namespace {

// The caller's arrays of conpts and tripts: points of all lines one after
// another, the number of each line's points, the number of lines.
class PointArrays {
 public:
  PointArrays(PlotContext* ctx, float* x, float* y, int maxpts, int* nray, int maxray, int* nlines)
      : ctx_(ctx), x_(x), y_(y), maxpts_(maxpts), nray_(nray), maxray_(maxray), nlines_(nlines) {
    *nlines_ = 0;
  }

  // A new line; false when nray has no room (warning 117), its points are
  // then lost.
  bool start_line() {
    if (*nlines_ < maxray_) {
      nray_[*nlines_] = 0;
      ++*nlines_;
      recording_ = true;
    } else {
      qqwarn(ctx_, 117, "Overflow - Too many contour lines");
      recording_ = false;
    }
    return recording_;
  }

  // Stores a point of the current line; false when it found no room.
  bool add(float x, float y) {
    if (!recording_) return true;
    if (stored_ >= maxpts_) return false;
    x_[stored_] = x;
    y_[stored_] = y;
    ++stored_;
    ++nray_[*nlines_ - 1];
    return true;
  }

 private:
  PlotContext* ctx_;
  float *x_, *y_;
  int maxpts_;
  int* nray_;
  int maxray_;
  int* nlines_;
  int stored_ = 0;
  bool recording_ = false;
};

// conpts' receiver: crossings interpolated as the tracer gives them.
class PointSink : public ContourSink {
 public:
  PointSink(PlotContext* ctx, PointArrays& out, float level) : ctx_(ctx), out_(out), level_(level) {}
  void begin_line(int, int, int, int) override { out_.start_line(); }
  void crossing(float x1, float y1, float z1, float x2, float y2, float z2) override {
    float x, y;
    level_crossing(x1, y1, z1, x2, y2, z2, level_, &x, &y);
    if (!out_.add(x, y) && !warned_) {
      qqwarn(ctx_, 116, "Overflow - Too many contour points");
      warned_ = true;
    }
  }
  void end_line(bool, int, int, int, int) override {}

 private:
  PlotContext* ctx_;
  PointArrays& out_;
  float level_;
  bool warned_ = false;
};

// Arrays the caller must give: refused with warning 2 when they cannot
// hold one line.
bool output_fits(PlotContext* ctx, const float* x, const float* y, int maxpts, const int* nray, int maxray,
                 const int* nlines) {
  if (!nlines) {
    qqwarnc(ctx, 2);
    return false;
  }
  if (maxray < 1 || maxpts < 0 || !nray || (maxpts > 0 && (!x || !y))) {
    qqwarni(ctx, 2, maxray < 1 ? maxray : maxpts);
    return false;
  }
  return true;
}

// ---- segments of triangles -------------------------------------------------

// A segment's end lies on a triangle edge (two vertex numbers) or on a
// vertex lying on the level (the same number twice).
struct Key {
  std::int32_t a, b;
  std::uint64_t id() const {
    const auto lo = static_cast<std::uint32_t>(std::min(a, b)), hi = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(hi) << 32) | lo;
  }
  bool single() const { return a == b; }
};

struct Segment {
  float x1, y1, x2, y2;
  Key k1, k2;
};

// The segment of the level in the triangle (v[0], v[1], v[2]), 1-based
// vertex numbers already checked; false when the level does not cross it.
bool triangle_segment(const float* x, const float* y, const float* z, const int* v, float level, Segment* s,
                      bool* on_edge) {
  int below = 0, on = 0, above = 0;
  int side[3];
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(z[v[k] - 1])) return false;
  for (int k = 0; k < 3; ++k) {
    const float zk = z[v[k] - 1];
    side[k] = zk < level ? -1 : (zk > level ? 1 : 0);
    below += side[k] < 0, on += side[k] == 0, above += side[k] > 0;
  }
  *on_edge = false;
  if (on == 3 || below == 3 || above == 3 || (on == 1 && (below == 2 || above == 2))) return false;
  auto cross = [&](int l, int o, float* px, float* py) {
    const int L = v[l] - 1, O = v[o] - 1;
    const float t = (z[L] - level) / (z[L] - z[O]);
    *px = x[L] - t * (x[L] - x[O]);
    *py = y[L] - t * (y[L] - y[O]);
  };
  if (on == 2) {
    int a = -1, b = -1;
    for (int k = 0; k < 3; ++k)
      if (side[k] == 0) (a < 0 ? a : b) = k;
    *s = {x[v[a] - 1], y[v[a] - 1], x[v[b] - 1], y[v[b] - 1], {v[a], v[a]}, {v[b], v[b]}};
    *on_edge = true;
    return true;
  }
  if (on == 1) {
    int o = 0, up = 0, dn = 0;
    for (int k = 0; k < 3; ++k) {
      if (side[k] == 0) o = k;
      if (side[k] > 0) up = k;
      if (side[k] < 0) dn = k;
    }
    float px, py;
    cross(up, dn, &px, &py);
    *s = {x[v[o] - 1], y[v[o] - 1], px, py, {v[o], v[o]}, {v[up], v[dn]}};
    return true;
  }
  // One vertex alone on its side.
  int lone = 0;
  for (int k = 0; k < 3; ++k)
    if ((below == 1 && side[k] < 0) || (above == 1 && side[k] > 0)) lone = k;
  const int o1 = (lone + 1) % 3, o2 = (lone + 2) % 3;
  cross(lone, o1, &s->x1, &s->y1);
  cross(lone, o2, &s->x2, &s->y2);
  s->k1 = {v[lone], v[o1]};
  s->k2 = {v[lone], v[o2]};
  return true;
}

// Links segments into lines: from the first unused segment forward, then
// backward from its other end.
void link_segments(const std::vector<Segment>& segs, std::vector<char>& used, TriangleLines* out) {
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> at;
  at.reserve(segs.size() * 2);
  for (std::uint32_t k = 0; k < segs.size(); ++k) {
    if (used[k]) continue;
    at[segs[k].k1.id()].push_back(k);
    if (segs[k].k2.id() != segs[k].k1.id()) at[segs[k].k2.id()].push_back(k);
  }
  std::unordered_map<std::uint64_t, std::size_t> cursor;
  // The first unused segment in storage order at a key.
  auto next_at = [&](std::uint64_t key) -> long long {
    auto it = at.find(key);
    if (it == at.end()) return -1;
    std::size_t& c = cursor[key];
    while (c < it->second.size() && used[it->second[c]]) ++c;
    return c < it->second.size() ? static_cast<long long>(it->second[c]) : -1;
  };
  std::vector<float> lx, ly;
  for (std::size_t s = 0; s < segs.size(); ++s) {
    if (used[s]) continue;
    used[s] = 1;
    lx.assign(1, segs[s].x2);
    ly.assign(1, segs[s].y2);
    std::uint64_t key = segs[s].k2.id();
    for (int pass = 0; pass < 2; ++pass) {
      for (;;) {
        const long long f = next_at(key);
        if (f < 0) break;
        const Segment& g = segs[static_cast<std::size_t>(f)];
        used[static_cast<std::size_t>(f)] = 1;
        if (g.k1.id() == key) {
          lx.push_back(g.x2), ly.push_back(g.y2);
          key = g.k2.id();
        } else {
          lx.push_back(g.x1), ly.push_back(g.y1);
          key = g.k1.id();
        }
      }
      if (pass == 0) {
        std::reverse(lx.begin(), lx.end());
        std::reverse(ly.begin(), ly.end());
        lx.push_back(segs[s].x1), ly.push_back(segs[s].y1);
        key = segs[s].k1.id();
      }
    }
    out->x.push_back(lx);
    out->y.push_back(ly);
  }
}

}  // namespace

bool qqtrilines(PlotContext* ctx, const float* x, const float* y, const float* z, int n, const int* i1,
                const int* i2, const int* i3, int ntri, float level, bool linked, TriangleLines* out) {
  std::vector<Segment> segs;
  bool any_edge = false;
  bool bad_vertex = false;
  for (int t = 0; t < ntri; ++t) {
    const int v[3] = {i1[t], i2[t], i3[t]};
    if (v[0] < 1 || v[0] > n || v[1] < 1 || v[1] > n || v[2] < 1 || v[2] > n) {
      bad_vertex = true;
      continue;
    }
    Segment s;
    bool on_edge;
    if (!triangle_segment(x, y, z, v, level, &s, &on_edge)) continue;
    any_edge = any_edge || on_edge;
    segs.push_back(s);
  }
  if (bad_vertex) qqwarnc(ctx, 2);
  if (!linked) {
    for (const Segment& s : segs) {
      out->x.push_back({s.x1, s.x2});
      out->y.push_back({s.y1, s.y2});
    }
    return true;
  }
  std::vector<char> used(segs.size(), 0);
  if (any_edge) {
    // An edge lying on the level is found by both triangles sharing it.
    std::unordered_map<std::uint64_t, std::size_t> seen;
    for (std::size_t k = 0; k < segs.size(); ++k) {
      if (!segs[k].k1.single() || !segs[k].k2.single()) continue;
      const Key edge{segs[k].k1.a, segs[k].k2.a};
      if (!seen.emplace(edge.id(), k).second) used[k] = 1;
    }
  }
  link_segments(segs, used, out);
  return true;
}

}  // namespace vk

using namespace vk;

extern "C" {

void conpts(const float* xray, int n, const float* yray, int m, const float* zmat, float zlev, float* xpts,
            float* ypts, int maxpts, int* nray, int maxray, int* nlines) {
  PlotContext* ctx = qqgetctx(0, 3, "conpts");
  if (!ctx) return;
  if (nlines) *nlines = 0;
  if (!output_fits(ctx, xpts, ypts, maxpts, nray, maxray, nlines)) return;
  if (!qqcongrdchk(ctx, n, m, -1)) return;
  PointArrays out(ctx, xpts, ypts, maxpts, nray, maxray, nlines);
  PointSink sink(ctx, out, zlev);
  qqcongrd(ctx, ContourGrid{xray, yray, zmat, n, m, false}, zlev, sink);
}

void tripts(const float* xray, const float* yray, const float* zray, int n, const int* i1ray, const int* i2ray,
            const int* i3ray, int ntri, float zlev, float* xpts, float* ypts, int maxpts, int* nray, int maxray,
            int* nlines) {
  PlotContext* ctx = qqgetctx(0, 3, "tripts");
  if (!ctx) return;
  if (nlines) *nlines = 0;
  if (!output_fits(ctx, xpts, ypts, maxpts, nray, maxray, nlines)) return;
  if (n < 0 || ntri < 0) return qqwarni(ctx, 2, std::min(n, ntri));
  ctx->contour_level = zlev;
  try {
    TriangleLines lines;
    qqtrilines(ctx, xray, yray, zray, n, i1ray, i2ray, i3ray, ntri, zlev, true, &lines);
    PointArrays out(ctx, xpts, ypts, maxpts, nray, maxray, nlines);
    for (std::size_t l = 0; l < lines.x.size(); ++l) {
      if (!out.start_line()) continue;
      for (std::size_t k = 0; k < lines.x[l].size(); ++k)
        if (!out.add(lines.x[l][k], lines.y[l][k])) qqwarn(ctx, 116, "Overflow - Too many contour points");
    }
  } catch (const std::bad_alloc&) {
    qqwarnc(ctx, 53);
  }
}

}  // extern "C"
