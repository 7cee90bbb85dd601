// marks.cpp: the figures every device can take through the pen layer:
// polygon fills (the device's own fill where it has one, else the outline
// and the hatch of the software fill), filled rectangles, rectangle frames,
// the built-in and user symbols, single points and erase.
#include "pen/marks.h"

#include <cmath>
#include <cstdlib>

#include "core/context.h"
#include "core/messages.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "pen/pen.h"
#include "pen/pen_hooks.h"
#include "velorc.h"

namespace vk {

namespace {

// Built-in symbols: polylines on a grid of -50..50, y down. Each symbol is a
// run of strokes; a stroke is a count followed by its points.
struct Stroke {
  // Number of points; xy holds twice as many values, x and y in turn.
  int count;
  const signed char* xy;
};

// Closed figures repeat their first point, since the strokes are drawn exactly as listed.
constexpr signed char kSquare[] = {-50, -50, -50, 50, 50, 50, 50, -50, -50, -50};
constexpr signed char kOctagon[] = {-20, -50, -50, -20, -50, 20, -20, 50, 20, 50,
                                    50, 20, 50, -20, 20, -50, -20, -50};
constexpr signed char kTriUp[] = {0, -50, 50, 50, -50, 50, 0, -50};
constexpr signed char kPlusH[] = {-50, 0, 50, 0};
constexpr signed char kPlusV[] = {0, -50, 0, 50};
constexpr signed char kCrossA[] = {-50, -50, 50, 50};
constexpr signed char kCrossB[] = {50, -50, -50, 50};
constexpr signed char kDiamond[] = {0, -50, 50, 0, 0, 50, -50, 0, 0, -50};
constexpr signed char kTriDown[] = {-50, -50, 0, 50, 50, -50, -50, -50};
// With 19 points this is the longest stroke. It still fits the 20 entries that qqdsymb keeps for a
// fill; a longer filled stroke would be cut off there.
constexpr signed char kCircle[] = {49, 0, 49, -9, 42, -27, 27, -42, 9, -49, -9, -49, -27, -42,
                                   -42, -27, -49, -9, -49, 0, -49, 9, -42, 27, -27, 42, -9, 49,
                                   9, 49, 27, 42, 42, 27, 49, 9, 49, -9};
// Half circle: the first ten points of the circle closed by its first point.
constexpr signed char kHalf[] = {49, 0, 49, -9, 42, -27, 27, -42, 9, -49, -9, -49, -27, -42,
                                 -42, -27, -49, -9, -49, 0, 49, 0};

// Each point takes two one-byte values, so the 10 bytes of kSquare give 5 points. The macro needs
// the array itself, because sizeof of a pointer would give a wrong count.
constexpr Stroke S(const signed char* p, int bytes) { return Stroke{bytes / 2, p}; }
#define VK_S(a) S(a, sizeof(a))

// Up to four strokes, drawn in order. When filled is set, the first stroke is also the polygon to
// fill, so it has to be a closed outline.
struct SymbolShape {
  Stroke strokes[4];
  int count;
  bool filled;
};

// The index is the symbol number, 0 to 23, and qqdsymb refuses built-in numbers above that.
// Changing the order would change the symbols that existing calls draw.
const SymbolShape kSymbols[24] = {
    {{VK_S(kSquare)}, 1, false},
    {{VK_S(kOctagon)}, 1, false},
    {{VK_S(kTriUp)}, 1, false},
    {{VK_S(kPlusH), VK_S(kPlusV)}, 2, false},
    {{VK_S(kCrossA), VK_S(kCrossB)}, 2, false},
    {{VK_S(kDiamond)}, 1, false},
    {{VK_S(kTriDown)}, 1, false},
    {{VK_S(kSquare), VK_S(kCrossA), VK_S(kCrossB)}, 3, false},
    {{VK_S(kPlusH), VK_S(kPlusV), VK_S(kCrossA), VK_S(kCrossB)}, 4, false},
    {{VK_S(kDiamond), VK_S(kPlusH), VK_S(kPlusV)}, 3, false},
    {{VK_S(kOctagon), VK_S(kPlusH), VK_S(kPlusV)}, 3, false},
    {{VK_S(kTriDown), VK_S(kTriUp)}, 2, false},
    {{VK_S(kSquare), VK_S(kPlusH), VK_S(kPlusV)}, 3, false},
    {{VK_S(kOctagon), VK_S(kCrossA), VK_S(kCrossB)}, 3, false},
    {{VK_S(kSquare), VK_S(kTriUp)}, 2, false},
    {{VK_S(kCircle)}, 1, false},
    {{VK_S(kSquare)}, 1, true},
    {{VK_S(kOctagon)}, 1, true},
    {{VK_S(kTriUp)}, 1, true},
    {{VK_S(kDiamond)}, 1, true},
    {{VK_S(kTriDown)}, 1, true},
    {{VK_S(kCircle)}, 1, true},
    {{VK_S(kHalf)}, 1, false},
    {{VK_S(kHalf)}, 1, true},
};
#undef VK_S

// The page origin is added once, at the last step before the pen or the device. Coordinates handed
// to qqdfill must not contain it yet.
float ox(const PlotContext* ctx) { return static_cast<float>(ctx->page_origin_x); }
float oy(const PlotContext* ctx) { return static_cast<float>(ctx->page_origin_y); }

// Draws a polygon with the solid pattern, keeping the pattern in force.
void fill_solid(PlotContext* ctx, float* x, float* y, int n) {
  // Pattern 16 is the one qqdfill treats as solid: it allows the device's own fill and adds the
  // outline in software_fill.
  const std::int32_t pattern = ctx->shading_pattern;
  ctx->shading_pattern = 16;
  qqdfill(ctx, x, y, n);
  ctx->shading_pattern = pattern;
}

// Turns (px, py) counter-clockwise on the page (y down) by the angle.
void turn(float* px, float* py, float sine, float cosine) {
  // Both results need both old values, so these are copied first. A turn of 90 degrees takes (50,
  // 0) to (0, -50), which is up on the page.
  const float x = *px, y = *py;
  *px = x * cosine + y * sine;
  *py = -x * sine + y * cosine;
}

void software_fill(PlotContext* ctx, float* x, float* y, int n);

}  // namespace

// --- polygons ---------------------------------------------------------------

void qqdfill(PlotContext* ctx, float* x, float* y, int n) {
  // Fills a polygon given without the page origin. x and y are working storage: after a fill by
  // the device, or its memory or count failure, they come back with the origin added, so callers
  // must not use them again as input.
  if (n < 1) return;
  qqflush(ctx);
  const DeviceDriver* d = qqcurdrv(ctx);
  // The device gets the polygon only when it is solid and needs no shielding or projection on the
  // way; in the other cases it goes through the pen layer as lines.
  const bool by_device = d->fill && ctx->hw_shading && ctx->shading_pattern == 16 &&
                         ctx->shield_count == 0 && ctx->plane_projection == 0 &&
                         ctx->projection_code < 30;
  if (by_device) {
    for (int i = 0; i < n; ++i) x[i] += ox(ctx), y[i] += oy(ctx);
    // The device fill gets the current clip window through the context, not as arguments.
    ctx->fill_window[0] = ctx->clip_x1;
    ctx->fill_window[1] = ctx->clip_y1;
    ctx->fill_window[2] = ctx->clip_x2;
    ctx->fill_window[3] = ctx->clip_y2;
    const int st = d->fill(ctx, x, y, n);
    if (st == kFillDone) return;
    if (st == kFillNoMemory) return qqwarnc(ctx, 53);
    if (st == kFillTooMany) return qqwarnc(ctx, 26);
    // Any other status means that the device did not take the polygon. The origin is removed again
    // because the software fill expects the coordinates as they were passed in.
    for (int i = 0; i < n; ++i) x[i] -= ox(ctx), y[i] -= oy(ctx);
  }
  software_fill(ctx, x, y, n);
}

namespace {

void software_fill(PlotContext* ctx, float* x, float* y, int n) {
  // A solid fill also draws the outline, so the edge does not depend on where the hatch lines end.
  // Other patterns get the hatch alone.
  if (ctx->shading_pattern == 16) qqpolyln(ctx, x, y, n);
  qqdhatch(ctx, x, y, n);
}

}  // namespace

// --- rectangles -------------------------------------------------------------

void qqdrfill(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t colour) {
  // With the plane projection on, the rectangle goes out as a four-point polygon. The nonzero
  // value 2 also keeps qqdfill away from the device fill; 1 is put back afterwards.
  if (ctx->plane_projection == 1) {
    ctx->plane_projection = 2;
    float qx[4] = {x1, x2, x2, x1}, qy[4] = {y1, y1, y2, y2};
    qqdcolour(ctx, colour);
    fill_solid(ctx, qx, qy, 4);
    ctx->plane_projection = 1;
    return;
  }
  x1 += ox(ctx), x2 += ox(ctx), y1 += oy(ctx), y2 += oy(ctx);
  // The rectangle is cut to the window here, before the driver or the strokes get it. One that
  // lies wholly outside ends with crossed edges and is dropped; one of zero width or height is
  // still drawn.
  x1 = std::fmax(x1, static_cast<float>(ctx->clip_x1));
  y1 = std::fmax(y1, static_cast<float>(ctx->clip_y1));
  x2 = std::fmin(x2, static_cast<float>(ctx->clip_x2));
  y2 = std::fmin(y2, static_cast<float>(ctx->clip_y2));
  if (!(x1 <= x2 && y1 <= y2)) return;
  const DeviceDriver* d = qqcurdrv(ctx);
  // The colour goes along as an argument, so the current colour stays unchanged on this path; the
  // stroke path below changes it.
  if (d->rect_fill) return d->rect_fill(ctx, x1, y1, x2, y2, colour);
  if (d == &kNullDriver) return;
  // Horizontal strokes 1.4 plot units apart (in tenths of a millimetre at
  // the default unit), the last on the lower edge.
  qqdcolour(ctx, colour);
  const float step = ctx->units_factor > 0 ? 1.4f / ctx->units_factor : 1.4f;
  // A height of 10 with a step of 1.4 gives 8 strokes, at 0 to 9.8, and the closing stroke at 10
  // covers the rest. The test in the loop catches a stroke that rounding puts past the edge.
  const long lines = static_cast<long>((y2 - y1) / step) + 1;
  for (long i = 0; i < lines; ++i) {
    const float y = y1 + static_cast<float>(i) * step;
    if (y > y2) break;
    qqdline(ctx, x1, y, 3);
    qqdline(ctx, x2, y, 2);
  }
  qqdline(ctx, x1, y2, 3);
  qqdline(ctx, x2, y2, 2);
}

// Draws |n| nested frames: a positive n grows outward from the box, a negative one inward, and 0
// draws nothing. The angle is in degrees and turns the frame about its corner x, y.
void qqdrect(PlotContext* ctx, int x, int y, int w, int h, int n, float angle) {
  if (n == 0) return;
  const std::int32_t saved = ctx->current_colour;
  // A frame colour of -1 means the current colour; otherwise the old colour is put back at the
  // end.
  const bool framed = ctx->frame_colour != -1;
  if (framed) qqdcolour(ctx, ctx->frame_colour);
  const DeviceDriver* d = qqcurdrv(ctx);
  const float X = static_cast<float>(x) + ox(ctx), Y = static_cast<float>(y) + oy(ctx);
  // Offset of the last frame from the box: n = 3 draws at offsets 0, 1 and 2, so k is 2.
  const int k = n > 0 ? n - 1 : n + 1;
  // The direct path bypasses the pen layer and so its transformation, projection and shielding; it
  // is taken only when none of these is in force and the frame is not turned.
  const bool fast = std::fabs(angle) < 0.001f && (d->caps & kCapPixels) && d->pixel_line &&
                    ctx->plane_projection == 0 && !ctx->transform_on && ctx->shield_count == 0 &&
                    X - k >= ctx->clip_x1 && Y - k >= ctx->clip_y1 &&
                    X + w - 1 + k <= ctx->clip_x2 && Y + h - 1 + k <= ctx->clip_y2;
  if (fast) {
    // Waiting pen lines go out first, so that the frame is drawn over them and not under them.
    qqflush(ctx);
    int ax, ay, bx, by, r0, r1, dummy;
    qqdformi(ctx, CoordForm::kScreen, X, Y, &ax, &ay);
    qqdformi(ctx, CoordForm::kScreen, X + w - 1, Y + h - 1, &bx, &by);
    // The thickness in pixels comes from converting both ends of a run of |n| plot units: pixels
    // 100 and 102 give 3 frames.
    qqdformi(ctx, CoordForm::kScreen, X + std::abs(n) - 1, Y, &r1, &dummy);
    qqdformi(ctx, CoordForm::kScreen, X, Y, &r0, &dummy);
    const int m = r1 - r0 + 1;
    for (int i = 0; i < m; ++i) {
      const int o = n > 0 ? i : -i;
      // Mode 3 goes to the start corner and mode 2 draws, so each frame is four vectors and
      // returns to its start.
      d->pixel_line(ctx, ax - o, ay - o, 3);
      d->pixel_line(ctx, bx + o, ay - o, 2);
      d->pixel_line(ctx, bx + o, by + o, 2);
      d->pixel_line(ctx, ax - o, by + o, 2);
      d->pixel_line(ctx, ax - o, ay - o, 2);
      ctx->vector_count += 4;
    }
  } else {
    // The number of frames follows the unit: n = 3 at a factor of 1 gives trunc(3.5) = 3, and n =
    // 1 at 0.1 gives 0.6, raised to one frame. Limiting the value before the cast also keeps it
    // within int.
    const float kf = std::fabs(static_cast<float>(n)) * (ctx->units_factor > 0 ? ctx->units_factor : 1) + 0.5f;
    // A frame thicker than the page draws nothing more that can be seen.
    const float limit = static_cast<float>(ctx->page_width + ctx->page_height + 2);
    const int frames = kf < 1 ? 1 : static_cast<int>(std::fmin(kf, limit));
    const bool turned = angle != 0;
    const float a = angle * 3.14159265f / 180.0f;
    const float sine = std::sin(a), cosine = std::cos(a);
    for (int i = 0; i < frames; ++i) {
      const float dd = static_cast<float>(n < 0 ? -i : i);
      float cx[4] = {-dd, w - 1 + dd, w - 1 + dd, -dd};
      float cy[4] = {-dd, -dd, h - 1 + dd, h - 1 + dd};
      for (int j = 0; j < 4; ++j) {
        // The turn comes before X and Y are added, while the corners are still relative to the
        // pivot.
        if (turned) turn(&cx[j], &cy[j], sine, cosine);
        cx[j] += X;
        cy[j] += Y;
      }
      qqnewpl(ctx, cx[0], cy[0]);
      for (int j = 1; j < 4; ++j) qqaddpt(ctx, cx[j], cy[j]);
      qqaddpt(ctx, cx[0], cy[0]);
    }
  }
  if (framed) qqdcolour(ctx, saved);
}

// --- symbols and points -----------------------------------------------------

void qqdsymb(PlotContext* ctx, int n, int x, int y) {
  if (n < 0) return;
  const float h = static_cast<float>(ctx->symbol_size);
  const float a = ctx->symbol_angle;
  // A user symbol takes precedence over a built-in one of the same number, and may have a number
  // above 23 because that limit is tested only after it is drawn.
  const bool user = ctx->user_symbol_count > 0 && n == ctx->user_symbol_number && ctx->user_symbol_x;
  const DeviceDriver* d = qqcurdrv(ctx);
  const float X = static_cast<float>(x), Y = static_cast<float>(y);
  // The device's own symbol is tried for upright, untransformed symbols. If the driver returns
  // false, the symbol is drawn as lines below.
  if (std::fabs(a) < 0.001f && !user && (d->caps & kCapPixels) && d->symbol &&
      ctx->plane_projection == 0 && !ctx->transform_on && ctx->shield_count == 0) {
    qqflush(ctx);
    int px, py;
    qqdformi(ctx, CoordForm::kScreen, X + ox(ctx), Y + oy(ctx), &px, &py);
    // The size is rounded to pixels and capped before the cast, since a larger float would not fit
    // an int.
    const float sz = h * ctx->device_scale + 0.5f;
    if (d->symbol(ctx, n, px, py, sz < 1e9f ? static_cast<int>(sz) : 1000000000)) return;
  }
  const float rad = a * 3.14159265f / 180.0f;
  const float sine = std::sin(rad), cosine = std::cos(rad);
  const bool turned = a != 0;
  const float px0 = X + ox(ctx), py0 = Y + oy(ctx);
  if (user) {
    const int m = ctx->user_symbol_count;
    // One block holds both arrays, x first and y from ux + m, so a single free releases them.
    float* ux = static_cast<float*>(std::malloc(sizeof(float) * 2 * static_cast<std::size_t>(m)));
    if (!ux) return qqwarnc(ctx, 53);
    float* uy = ux + m;
    for (int i = 0; i < m; ++i) {
      // User coordinates are in units of half the symbol size, with y up: at size 36, (1, 1)
      // becomes (18, -18) on the page, where y runs down.
      ux[i] = ctx->user_symbol_x[i] * h / 2;
      uy[i] = -ctx->user_symbol_y[i] * h / 2;
      if (turned) turn(&ux[i], &uy[i], sine, cosine);
      ux[i] += X;
      uy[i] += Y;
    }
    // The origin is added only to the points sent to the pen. ux and uy stay without it because
    // fill_solid passes them to qqdfill, which adds its own.
    qqnewpl(ctx, ux[0] + ox(ctx), uy[0] + oy(ctx));
    for (int i = 1; i < m; ++i) qqaddpt(ctx, ux[i] + ox(ctx), uy[i] + oy(ctx));
    if (ctx->user_symbol_filled == 1) fill_solid(ctx, ux, uy, m);
    std::free(ux);
    return;
  }
  if (n > 23) return;
  const SymbolShape& s = kSymbols[n];
  float fx[20], fy[20];
  int fn = 0;
  for (int k = 0; k < s.count; ++k) {
    const Stroke& st = s.strokes[k];
    for (int i = 0; i < st.count; ++i) {
      // The grid is 100 wide, so at size 36 a coordinate of 50 lies 18 plot units from the centre.
      float sx = st.xy[2 * i] * h / 100, sy = st.xy[2 * i + 1] * h / 100;
      if (turned) turn(&sx, &sy, sine, cosine);
      if (i == 0)
        qqnewpl(ctx, px0 + sx, py0 + sy);
      else
        qqaddpt(ctx, px0 + sx, py0 + sy);
      // Only the first stroke is kept for the fill, and from X and Y, without the origin, for the
      // same reason as above.
      if (s.filled && k == 0 && fn < 20) fx[fn] = X + sx, fy[fn] = Y + sy, ++fn;
    }
  }
  qqflush(ctx);
  if (s.filled) fill_solid(ctx, fx, fy, fn);
}

void qqdcirc(PlotContext* ctx, int n, int x, int y) { qqdsymb(ctx, n, x, y); }

void qqdpoint(PlotContext* ctx, int x, int y, std::int32_t colour) {
  const DeviceDriver* d = qqcurdrv(ctx);
  if (!d->point) return;
  // Projection comes after the origin and before the conversion to device coordinates. The colour
  // goes straight to the driver, and the current colour is not changed.
  float fx = static_cast<float>(x) + ox(ctx), fy = static_cast<float>(y) + oy(ctx);
  if (ctx->plane_projection == 1) qqpenprj(ctx, &fx, &fy);
  int px, py;
  qqdformi(ctx, CoordForm::kScreen, fx, fy, &px, &py);
  d->point(ctx, px, py, colour);
}

}  // namespace vk

extern "C" void erase(void) {
  vk::PlotContext* ctx = vk::qqgetctx(1, 3, "erase");
  if (!ctx) return;
  // Lines still waiting would otherwise appear on the page after it was erased. A driver without
  // an erase function leaves the page as it is.
  vk::qqflush(ctx);
  const vk::DeviceDriver* d = vk::qqcurdrv(ctx);
  if (d->erase) d->erase(ctx);
}
