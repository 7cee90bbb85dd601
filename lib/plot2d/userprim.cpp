// userprim.cpp: lines, areas, circles, ellipses, arcs, pies, rectangles,
// sectors, points, texts and numbers at positions in user coordinates.
// Each converts its positions with the axis scaling (map projections
// included) and hands them to the plot-coordinate primitive; a radius or
// size becomes plot units by converting the point at its end, or by the
// radius conversion of polar and Smith systems.
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "pen/group.h"
#include "pen/pen.h"
#include "device/primitives.h"
#include "pen/clip.h"
#include "pen/marks.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr float kContinueText = 999.0f;

struct Plot {
  float x, y;
};

Plot convert(PlotContext* ctx, float x, float y) {
  Plot p;
  qqpos2pt(ctx, x, y, &p.x, &p.y);
  return p;
}

bool radial_system(const PlotContext* ctx) { return ctx->axis_system_type == 1 || ctx->axis_system_type == 4; }

// A user length in plot units: the radius conversion in polar and Smith
// systems, else the distance of the converted end from the converted
// centre along x (or y).
int extent(PlotContext* ctx, Plot centre, float r, float ex, float ey, bool along_x) {
  if (radial_system(ctx)) return qqradius(ctx, r);
  const Plot e = convert(ctx, ex, ey);
  return qqsatrnd(std::fabs(along_x ? e.x - centre.x : e.y - centre.y));
}

// Log check of the listed points (warning 27 ends the call), then the
// note check; false when the call ends.
bool checked(PlotContext* ctx, const float* x, const float* y, int n_log, int n_points) {
  if (n_log > 0 && qqlogck2(ctx, x, y, n_log) != 0) return false;
  if (n_points > 0) qqchkpts(ctx, x, y, n_points);
  return true;
}

// Sets the user-primitive mark (no page-origin flip of positions that
// are already converted) for its lifetime.
class UserPrimitive {
 public:
  explicit UserPrimitive(PlotContext* ctx) : ctx_(ctx), kept_(ctx->user_primitive_active) {
    ctx->user_primitive_active = 1;
  }
  ~UserPrimitive() { ctx_->user_primitive_active = kept_; }
  UserPrimitive(const UserPrimitive&) = delete;
  UserPrimitive& operator=(const UserPrimitive&) = delete;

 private:
  PlotContext* ctx_;
  std::uint8_t kept_;
};

// The circular shapes: centre, radii, clip bracket and drawing group.
void elliptic(PlotContext* ctx, const float* lx, const float* ly, int n_log, float xm, float ym, float a, float b,
              bool b_from_a_point, float alpha, float beta, float theta, int pie) {
  if (!checked(ctx, lx, ly, n_log, 0)) return;
  qqchkpts(ctx, &xm, &ym, 1);
  qqclip(ctx, 0);
  const Plot c = convert(ctx, xm, ym);
  int ra, rb;
  if (b_from_a_point) {
    // One point (xm + a, ym + b) gives both radii.
    ra = extent(ctx, c, a, xm + a, ym + b, true);
    rb = extent(ctx, c, b, xm + a, ym + b, false);
  } else {
    ra = extent(ctx, c, a, xm + a, ym, true);
    rb = b == a ? ra : extent(ctx, c, b, xm, ym + b, false);
  }
  const bool group = ctx->transparency_auto == 1 && ctx->transparency_alpha != 255;
  if (group) qqgroup(ctx, 1);
  qqellarc(ctx, qqsatrnd(c.x), qqsatrnd(c.y), ra, rb, alpha, beta, theta, 1, pie);
  if (group) qqgroup(ctx, 2);
  qqclip(ctx, 1);
}

// A 1-based position for a text: 999 in both coordinates continues the
// last text; otherwise the converted point.
void text_position(PlotContext* ctx, float x, float y, int* ix, int* iy) {
  if (std::fabs(x - kContinueText) < 0.1f && std::fabs(y - kContinueText) < 0.1f) {
    *ix = *iy = static_cast<int>(kContinueText);
    return;
  }
  const Plot p = convert(ctx, x, y);
  *ix = qqsatrnd(p.x);
  *iy = qqsatrnd(p.y);
}

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

void rlarc(float xm, float ym, float a, float b, float alpha, float beta, float theta) {
  PlotContext* ctx = qqgetctx(2, 3, "rlarc");
  if (!ctx) return;
  const float lx[3] = {xm, xm + a, xm}, ly[3] = {ym, ym, ym + b};
  elliptic(ctx, lx, ly, 3, xm, ym, a, b, false, alpha, beta, theta, 0);
}

void rlcirc(float xm, float ym, float r) {
  PlotContext* ctx = qqgetctx(2, 3, "rlcirc");
  if (!ctx) return;
  const float lx[2] = {xm, xm + r}, ly[2] = {ym, ym};
  elliptic(ctx, lx, ly, 2, xm, ym, r, r, false, 0, 360, 0, 0);
}

void rlell(float xm, float ym, float a, float b) {
  PlotContext* ctx = qqgetctx(2, 3, "rlell");
  if (!ctx) return;
  const float lx[2] = {xm, xm + a}, ly[2] = {ym, ym + b};
  elliptic(ctx, lx, ly, 2, xm, ym, a, b, true, 0, 360, 0, 0);
}

void rlpie(float xm, float ym, float r, float alpha, float beta) {
  PlotContext* ctx = qqgetctx(2, 3, "rlpie");
  if (!ctx) return;
  const float lx[2] = {xm, xm + r}, ly[2] = {ym, ym};
  elliptic(ctx, lx, ly, 2, xm, ym, r, r, false, alpha, beta, 0, 1);
}

void rlrec(float x, float y, float w, float h) {
  PlotContext* ctx = qqgetctx(2, 3, "rlrec");
  if (!ctx) return;
  const float lx[2] = {x, x + w}, ly[2] = {y, y - h};
  if (!checked(ctx, lx, ly, 2, 1)) return;
  UserPrimitive mark(ctx);
  qqclip(ctx, 0);
  const Plot c = convert(ctx, x, y);
  const int wp = extent(ctx, c, w, x + w, y - h, true);
  const int hp = extent(ctx, c, h, x + w, y - h, false);
  rectan(qqsatrnd(c.x), qqsatrnd(c.y), wp, hp);
  qqclip(ctx, 1);
}

void rlsec(float xm, float ym, float r1, float r2, float alpha, float beta, int ncol) {
  PlotContext* ctx = qqgetctx(2, 3, "rlsec");
  if (!ctx) return;
  const Plot c = convert(ctx, xm, ym);
  const int p1 = extent(ctx, c, r1, xm + r1, ym, true);
  const int p2 = extent(ctx, c, r2, xm + r2, ym, true);
  UserPrimitive mark(ctx);
  sector(qqsatrnd(c.x), qqsatrnd(c.y), p1, p2, alpha, beta, ncol);
}

void rline(float x1, float y1, float x2, float y2) {
  PlotContext* ctx = qqgetctx(2, 3, "rline");
  if (!ctx) return;
  const float x[2] = {x1, x2}, y[2] = {y1, y2};
  if (!checked(ctx, x, y, 2, 2)) return;
  qqclip(ctx, 0);
  const Plot a = convert(ctx, x1, y1), b = convert(ctx, x2, y2);
  const std::int32_t kept = ctx->current_colour;
  qqmove(ctx, a.x, a.y);
  qqdraw(ctx, b.x, b.y);
  qqflush(ctx);
  if (ctx->current_colour != kept) qqdcolour(ctx, kept);
  qqclip(ctx, 1);
}

void rlstrt(float x, float y) {
  PlotContext* ctx = qqgetctx(2, 3, "rlstrt");
  if (!ctx || !checked(ctx, &x, &y, 1, 1)) return;
  const Plot p = convert(ctx, x, y);
  qqmove(ctx, p.x, p.y);
}

void rlconn(float x, float y) {
  PlotContext* ctx = qqgetctx(2, 3, "rlconn");
  if (!ctx || !checked(ctx, &x, &y, 1, 1)) return;
  const Plot p = convert(ctx, x, y);
  qqdraw(ctx, p.x, p.y);
}

void rlarea(const float* xray, const float* yray, int n) {
  PlotContext* ctx = qqgetctx(2, 3, "rlarea");
  if (!ctx) return;
  if (n < 1) return qqwarni(ctx, 2, n);
  if (!xray || !yray || !checked(ctx, xray, yray, n, n)) return;
  constexpr int kFixed = 8;
  float fixed[2 * kFixed];
  std::unique_ptr<float[]> heap;
  float* px = fixed;
  if (n > kFixed) {
    heap.reset(new (std::nothrow) float[2 * static_cast<std::size_t>(n)]);
    if (!heap) return qqwarnc(ctx, 53);
    px = heap.get();
  }
  float* py = px + n;
  bool all_equal = true;
  for (int i = 0; i < n; ++i) {
    qqpos2pt(ctx, xray[i], yray[i], &px[i], &py[i]);
    all_equal = all_equal && px[i] == px[0] && py[i] == py[0];
  }
  const bool outline = ctx->area_outline == 1, fill = ctx->pattern_type != 0;
  qqclip(ctx, 0);
  if (all_equal) {
    if (outline || fill) {
      qqmove(ctx, px[0], py[0]);
      qqdraw(ctx, px[n > 1 ? 1 : 0], py[n > 1 ? 1 : 0]);
    }
  } else {
    if (outline) qqpolyln(ctx, px, py, n);
    if (fill) {
      qqflush(ctx);
      qqdfill(ctx, px, py, n);
    }
  }
  qqclip(ctx, 1);
}

void rlpoin(float x, float y, int nw, int nh, int ncol) {
  PlotContext* ctx = qqgetctx(2, 3, "rlpoin");
  // A NaN point (counted) or one outside the scaling draws nothing.
  if (!ctx || qqchkpt(ctx, x, y) != 0) return;
  qqclip(ctx, 0);
  float px, py;
  qqu2plot(ctx, x, y, &px, &py);
  const std::int32_t kept = ctx->current_colour;
  const float hw = nw / 2.0f, hh = nh / 2.0f;
  qqflush(ctx);
  qqdrfill(ctx, px - hw, py - hh, px + hw, py + hh, ncol);
  qqdcolour(ctx, kept);
  qqclip(ctx, 1);
}

void rlmess(const char* cstr, float x, float y) {
  PlotContext* ctx = qqgetctx(2, 3, "rlmess");
  if (!ctx) return;
  int ix, iy;
  text_position(ctx, x, y, &ix, &iy);
  UserPrimitive mark(ctx);
  messag(cstr, ix, iy);
}

void rlnumb(float z, int ndig, float x, float y) {
  PlotContext* ctx = qqgetctx(2, 3, "rlnumb");
  if (!ctx) return;
  if (ndig < -1 || ndig > 100) return qqwarni(ctx, 2, ndig);
  int ix, iy;
  text_position(ctx, x, y, &ix, &iy);
  UserPrimitive mark(ctx);
  number(z, ndig, ix, iy);
}

}  // extern "C"
