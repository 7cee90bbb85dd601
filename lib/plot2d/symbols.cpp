// symbols.cpp: symbols at plot and user positions (symbol, rlsymb), wind
// barbs (windbr, rlwind), the rounded rectangle in user coordinates (rlrnd)
// and shading between two curves (shdcrv).
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/primitives.h"
#include "pen/clip.h"
#include "pen/marks.h"
#include "plot2d/plot2d.h"
#include "pen/pen.h"
#include "velorc.h"

namespace vk {

namespace {

// Symbol numbers that symbol, rlsymb and marker accept.
bool symbol_known(const PlotContext* ctx, int n) {
  // A max_symbol of zero or less counts as unset and the limit falls back to 23. The user symbol
  // may lie outside that range, but its number is accepted only while user_symbol_count is above
  // zero.
  const int top = ctx->max_symbol > 0 ? ctx->max_symbol : 23;
  return (n >= 0 && n <= top) || (ctx->user_symbol_count > 0 && n == ctx->user_symbol_number);
}

// A position outside the page only raises warning 193; the symbol is still handed to qqdsymb.
void draw_symbol(PlotContext* ctx, int nsym, int nx, int ny) {
  ny = qqyflip(ctx, ny);
  // The sums are 64 bits wide because nx or ny near the int limits plus the page origin would
  // overflow an int.
  const std::int64_t px = static_cast<std::int64_t>(nx) + ctx->page_origin_x;
  const std::int64_t py = static_cast<std::int64_t>(ny) + ctx->page_origin_y;
  if ((px < 0 || px > ctx->page_width || py < 0 || py > ctx->page_height) && ctx->message_unit != 0 &&
      ctx->warnings_on != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d/%d) out of page", nx, ny);
    qqwarn(ctx, 193, text);
  }
  qqdsymb(ctx, nsym, nx, ny);
}

// Runs draw with the clip window of the axis system and the flag of a
// primitive in user coordinates.
template <class Draw>
void in_user_coordinates(PlotContext* ctx, Draw draw) {
  // The window is set before draw and reset after it, and the flag goes back to its earlier value
  // rather than to 0. The flag has to be up while draw runs, since the positions it uses are
  // already converted.
  qqclip(ctx, 0);
  const std::uint8_t kept = ctx->user_primitive_active;
  ctx->user_primitive_active = 1;
  draw();
  ctx->user_primitive_active = kept;
  qqclip(ctx, 1);
}

// The largest speed whose marks are drawn: 10000 pennants.
constexpr float kMaxSpeed = 500000.0f;

// The barb is laid out unrotated, with the base at (0, 0) and the tip at (0, -L), and then turned
// about (nx, ny). ny arrives unflipped, as the flip happens here.
void wind_barb(PlotContext* ctx, float speed, int nx, int ny, int nw, float angle) {
  // The negated comparison also rejects a NaN speed. The bound keeps the casts to int in range and
  // the pennant loop finite.
  if (!(std::fabs(speed) <= kMaxSpeed) || !std::isfinite(angle)) {
    qqwarnc(ctx, 2);
    return;
  }
  const std::int32_t kept_pattern = ctx->shading_pattern, kept_colour = ctx->current_colour;
  const int h = ctx->symbol_size, h3 = h / 3;
  ny = qqyflip(ctx, ny);
  // The sign of nw selects the side of the marks and its magnitude is the staff length. Converting
  // to float before taking the absolute value avoids overflow for the smallest int.
  const float L = std::fabs(static_cast<float>(nw));
  const float side = nw < 0 ? -1.0f : 1.0f;
  // Negative speeds end here too: -20 gives -19 after the cast. A speed of 0.5 gives 1 and gets a
  // bare staff.
  if (static_cast<int>(speed + 0.5f) <= 0) {  // calm: two circles
    qqshdpat(ctx, 0);
    qqdsymb(ctx, 15, nx, ny);
    ctx->symbol_size = h - h / 5;
    qqdsymb(ctx, 15, nx, ny);
    ctx->symbol_size = h;
    qqshdpat(ctx, kept_pattern);
    return;
  }
  // Speed is rounded to the nearest 5 and split into pennants of 50, barbs of 10 and a half barb
  // of 5. For 68, P = 70 / 50 = 1, r = 18, B = 20 / 10 = 2, r2 = -2 and H = 0, so the marks add up
  // to 70. A remainder can be negative, but not below -2.5, so the counts stay at zero or more.
  const int P = static_cast<int>(speed + 2.5f) / 50;
  const float r = speed - 50.0f * P;
  const int B = static_cast<int>(r + 2.5f) / 10;
  const float r2 = r - 10.0f * B;
  const int H = static_cast<int>(r2 + 2.5f) / 5;

  const float a = angle * 3.1415927f / 180.0f, sn = std::sin(a), cs = std::cos(a);
  const float X = static_cast<float>(nx), Y = static_cast<float>(ny);
  // Rotates by angle, then shifts to the position. At 90 degrees the tip (0, -L) lands at (X + L,
  // Y).
  const auto place = [&](float x, float y, float* px, float* py) {
    *px = x * cs - y * sn + X;
    *py = x * sn + y * cs + Y;
  };
  const auto line = [&](float x1, float y1, float x2, float y2) {
    float px, py;
    place(x1, y1, &px, &py);
    qqmove(ctx, px, py);
    place(x2, y2, &px, &py);
    qqdraw(ctx, px, py);
  };
  line(0, 0, 0, -L);  // the staff
  qqshdpat(ctx, 16);
  const float hf = static_cast<float>(h);
  // d is the distance already used from the tip back towards the base. With h = 36 a pennant
  // covers 12 and advances d by 18; the extra 6 after the last one leaves room for the first barb,
  // whose outer end slants 12 towards the tip.
  float d = 0;
  for (int i = 0; i < P; ++i) {
    float tx[3], ty[3];
    place(0, d - L, &tx[0], &ty[0]);
    place(side * hf, d - L, &tx[1], &ty[1]);
    place(0, d - L + h3, &tx[2], &ty[2]);
    qqdfill(ctx, tx, ty, 3);
    d += hf / 3 + h3 / 2;
  }
  if (P > 0) d += h3 / 2;
  for (int i = 0; i < B; ++i) {
    line(0, d - L, side * hf, d - L - hf / 3);
    d += h3;
  }
  // A lone half barb is attached h / 2 back from the tip, so it cannot be taken for a mark at the
  // end of the staff.
  if (P == 0 && B == 0 && H == 1) {
    line(0, d - L + hf / 2, side * hf / 2, d - L);
  } else {
    for (int i = 0; i < H; ++i) {
      line(0, d - L, side * hf / 2, d - L - hf / 6);
      d += h3;
    }
  }
  qqflush(ctx);
  qqshdpat(ctx, kept_pattern);
  if (ctx->current_colour != kept_colour) qqdcolour(ctx, kept_colour);
}

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" {

void symbol(int nsym, int nx, int ny) {
  PlotContext* ctx = qqgetctx(1, 3, "symbol");
  if (!ctx) return;
  if (!symbol_known(ctx, nsym)) {
    qqwarni(ctx, 2, nsym);
    return;
  }
  draw_symbol(ctx, nsym, nx, ny);
}

void rlsymb(int nsym, float x, float y) {
  PlotContext* ctx = qqgetctx(2, 3, "rlsymb");
  if (!ctx) return;
  if (!symbol_known(ctx, nsym)) {
    qqwarni(ctx, 2, nsym);
    return;
  }
  // 999 in both coordinates is passed on as it stands, before the log check, the conversion and
  // the page test could treat it as a real position.
  if (std::fabs(x - 999) < 0.1f && std::fabs(y - 999) < 0.1f) {
    qqdsymb(ctx, nsym, 999, 999);
    return;
  }
  if (qqlogck2(ctx, &x, &y, 1) != 0) return;
  qqchkpts(ctx, &x, &y, 1);
  float px, py;
  qqpos2pt(ctx, x, y, &px, &py);
  in_user_coordinates(ctx, [&] { draw_symbol(ctx, nsym, qqsatrnd(px), qqsatrnd(py)); });
}

void windbr(float xvel, int nx, int ny, int nw, float angle) {
  PlotContext* ctx = qqgetctx(1, 3, "windbr");
  if (ctx) wind_barb(ctx, xvel, nx, ny, nw, angle);
}

void rlwind(float xvel, float x, float y, int nw, float angle) {
  PlotContext* ctx = qqgetctx(2, 3, "rlwind");
  if (!ctx || qqlogck2(ctx, &x, &y, 1) != 0) return;
  qqchkpts(ctx, &x, &y, 1);
  float px, py;
  qqpos2pt(ctx, x, y, &px, &py);
  // A speed or angle that wind_barb rejects still returns through the bracket, so the clip window
  // and flag are restored.
  in_user_coordinates(ctx, [&] { wind_barb(ctx, xvel, qqsatrnd(px), qqsatrnd(py), nw, angle); });
}

void rlrnd(float x, float y, float width, float height, int iopt) {
  PlotContext* ctx = qqgetctx(2, 3, "rlrnd");
  if (!ctx) return;
  // (x, y) is one corner and the opposite one lies at x + width, y - height. Both must pass the
  // log check, since both may be converted.
  const float cx[2] = {x, x + width}, cy[2] = {y, y - height};
  if (qqlogck2(ctx, cx, cy, 2) != 0) return;
  qqchkpts(ctx, cx, cy, 2);
  float px, py;
  qqpos2pt(ctx, x, y, &px, &py);
  int w, h;
  if (ctx->axis_system_type == 1 || ctx->axis_system_type == 4) {
    // Polar and Smith systems: the sizes are lengths along the radius.
    w = qqradius(ctx, width);
    h = qqradius(ctx, height);
  } else {
    float qx, qy;
    qqpos2pt(ctx, cx[1], cy[1], &qx, &qy);
    // Differencing converted corners keeps the size right on nonlinear axes: on a log axis, x = 1
    // and width = 9 span the distance from 1 to 10. The absolute value covers reversed axes and
    // negative sizes.
    w = qqsatrnd(std::fabs(qx - px));
    h = qqsatrnd(std::fabs(qy - py));
  }
  in_user_coordinates(ctx, [&] { qqrndrec(ctx, qqsatrnd(px), qqsatrnd(py), w, h, iopt); });
}

void shdcrv(const float* x1ray, const float* y1ray, int n1, const float* x2ray, const float* y2ray, int n2) {
  PlotContext* ctx = qqgetctx(2, 3, "shdcrv");
  if (!ctx) return;
  if (n1 < 1 || n2 < 1 || !x1ray || !y1ray || !x2ray || !y2ray) {
    qqwarni(ctx, 2, n1 < 1 ? n1 : n2);
    return;
  }
  // The area is a legend entry like a curve: it takes the current entry
  // number, and the next entry gets the next one.
  const std::int32_t entry = ctx->legend_curve++;
  ctx->entry_fill = 1;
  // The entry number is already used up when this check ends the call.
  if (qqlogck2(ctx, x1ray, y1ray, n1) != 0 || qqlogck2(ctx, x2ray, y2ray, n2) != 0) return;
  const int n = n1 + n2;
  std::vector<float> x, y;
  try {
    x.resize(static_cast<std::size_t>(n));
    y.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    qqwarnc(ctx, 53);
    return;
  }
  for (int i = 0; i < n1; ++i) x[i] = x1ray[i], y[i] = y1ray[i];
  // The second curve is appended backwards so that the outline runs out along one curve and back
  // along the other without crossing itself. With n1 = 3 and n2 = 2, points 3 and 4 are x2ray[1]
  // and x2ray[0].
  for (int i = 0; i < n2; ++i) x[n1 + i] = x2ray[n2 - 1 - i], y[n1 + i] = y2ray[n2 - 1 - i];
  qqlegrec(ctx, entry);
  qqchkpts(ctx, x.data(), y.data(), n);
  // Converts in place, so the user coordinates are gone afterwards and qqchkpts has to come first.
  for (int i = 0; i < n; ++i) qqpos2pt(ctx, x[i], y[i], &x[i], &y[i]);
  qqclip(ctx, 0);
  if (ctx->area_outline == 1) qqpolyln(ctx, x.data(), y.data(), n);
  if (ctx->pattern_type != 0) qqdfill(ctx, x.data(), y.data(), n);
  qqclip(ctx, 1);
  // Selects the pattern for the next entry from a cycle of 30: entry 1 gives k = 2, entry 29 gives
  // 0 and so 30, and entry 30 starts again at 1.
  int k = (entry + 1) % 30;
  if (k == 0) k = 30;
  qqshdpat(ctx, ctx->cycle_patterns[k - 1]);
}

}  // extern "C"
