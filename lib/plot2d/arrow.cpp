// arrow.cpp: the arrow drawer (open heads and the numbered styles whose
// digits give the head's width, length, form and number) and rlvec, an
// arrow between two points in user coordinates.
#include <cmath>

#include "core/context.h"
#include "core/messages.h"
#include "pen/pen.h"
#include "device/primitives.h"
#include "pen/clip.h"
#include "pen/marks.h"
#include "plot2d/plot2d.h"
#include "core/kernel.h"
#include "velorc.h"

namespace vk {

namespace {

// Draws arrows in plot coordinates, whose y counts downwards, as a shaft plus one or two heads.
// rlvec converts two user points and passes them to qqarrow, which takes a unit direction and a
// normal from them and places each corner as a multiple of these. Negative styles give an open
// head built from context settings, the others are read digit by digit. The shaft is drawn in the
// current colour, the heads in vector_colour when that is not negative.
struct Vec {
  float x, y;
};

Vec at(Vec p, Vec d, float s) { return {p.x + d.x * s, p.y + d.y * s}; }

void segment(PlotContext* ctx, Vec a, Vec b) {
  qqmove(ctx, a.x, a.y);
  qqdraw(ctx, b.x, b.y);
}

}  // namespace

void qqarrow(PlotContext* ctx, float x1, float y1, float x2, float y2, int style, int size_mode, int no_shaft) {
  const float dx = x2 - x1, dy = y1 - y2;  // y counted upwards
  // Coinciding ends have no direction; leaving here also keeps the division by len below from a
  // zero.
  if (std::fabs(dx) < 0.001f && std::fabs(dy) < 0.001f) return;
  const std::int32_t kept_colour = ctx->current_colour;
  const Vec tail{x1, y1}, tip{x2, y2};
  const float len = std::sqrt(dx * dx + dy * dy);
  const Vec d{(x2 - x1) / len, (y2 - y1) / len};  // unit direction on the page
  const float theta = std::atan2(dy, dx);
  const Vec n{std::sin(theta), std::cos(theta)};  // unit normal on the page
  const bool shaft = size_mode != 2 && no_shaft == 0;
  const auto colour = [&] {
    if (ctx->vector_colour >= 0) qqdcolour(ctx, ctx->vector_colour);
  };
  // The flush comes first so that lines still pending are drawn in the head's colour before the
  // old one returns.
  const auto restore = [&] {
    qqflush(ctx);
    if (ctx->current_colour != kept_colour) qqdcolour(ctx, kept_colour);
  };
  if (style < 0) {
    if (shaft) segment(ctx, tail, tip);
    if (ctx->head_angle == 0 || !(ctx->head_length > 1e-35f)) return;
    colour();
    // head_length is a fraction of the arrow here: 0.2 of a length of 500 gives 100, and a
    // head_angle of 20 then puts each barb about 36 off the shaft, so the angle is half the
    // opening.
    const float hl = (size_mode == 2 ? static_cast<float>(ctx->symbol_size) : ctx->head_length * len) * ctx->head_size;
    const Vec b = at(tip, d, -hl);
    const float w = std::tan(static_cast<float>(ctx->head_angle) * 3.1415927f / 180.0f) * hl;
    qqmove(ctx, b.x - w * n.x, b.y - w * n.y);
    qqdraw(ctx, tip.x, tip.y);
    qqdraw(ctx, b.x + w * n.x, b.y + w * n.y);
    restore();
    return;
  }
  const int d1 = style / 1000 % 10, d2 = style / 100 % 10, d3 = style / 10 % 10, d4 = style % 10;
  if ((d4 == 0 || d3 == 0 || d3 == 2 || d3 == 3) && shaft) segment(ctx, tail, tip);
  if (d4 == 0) return;
  if (d3 > 5 || d4 > 3) {
    qqwarni(ctx, 2, d3 > 5 ? d3 : d4);
    return;
  }
  // Style 2301 with head_size 1 and size_mode 0 gives a length of 10 * 3 + 10 = 40 and a half
  // width of 40 * 2.5 / 4.5, about 22.
  const float hl = (size_mode == 1 ? 0.01f * len : 1.0f) * ctx->head_size * (10.0f * d2 + 10.0f);
  const float hw = hl * (d1 + 0.5f) / 4.5f;
  const bool notched = d3 == 4 || d3 == 5;
  // Outlined and notched heads would show a shaft running through them, so it stops at the base,
  // or at the notch a third of hl nearer the point.
  if ((d3 == 1 || notched) && no_shaft == 0) {
    const float b = notched ? 2 * hl / 3 : hl;
    const float a = d4 == 1 ? 0 : (d4 == 2 && notched) ? 2 * hl / 3 : hl;
    segment(ctx, at(tail, d, a), at(tail, d, len - b));
  }
  colour();
  const auto head = [&](Vec t, Vec b, Vec notch) {
    const Vec p1{b.x - hw * n.x, b.y - hw * n.y}, p2{b.x + hw * n.x, b.y + hw * n.y};
    qqmove(ctx, p1.x, p1.y);
    qqdraw(ctx, t.x, t.y);
    qqdraw(ctx, p2.x, p2.y);
    if (d3 == 2) return;
    if (notched) qqdraw(ctx, notch.x, notch.y);
    qqdraw(ctx, p1.x, p1.y);
    if (d3 == 0 || d3 == 4) {
      float fx[4] = {p1.x, t.x, p2.x, notch.x}, fy[4] = {p1.y, t.y, p2.y, notch.y};
      const std::int32_t kept_pattern = ctx->shading_pattern;
      qqshdpat(ctx, 16);
      qqdfill(ctx, fx, fy, notched ? 4 : 3);
      qqshdpat(ctx, kept_pattern);
    }
  };
  head(tip, at(tail, d, len - hl), at(tail, d, len - 2 * hl / 3));
  if (d4 == 2) head(tail, at(tail, d, hl), at(tail, d, 2 * hl / 3));
  // Here the tail's head points the same way as the front one, with its base on the tail and its
  // point at hl.
  if (d4 == 3) head(at(tail, d, hl), tail, at(tail, d, hl / 3));
  restore();
}

}  // namespace vk

using namespace vk;

extern "C" void rlvec(float x1, float y1, float x2, float y2, int ivec) {
  PlotContext* ctx = qqgetctx(2, 3, "rlvec");
  if (!ctx) return;
  if (ivec < -1 || ivec > 9999) {
    qqwarni(ctx, 2, ivec);
    return;
  }
  const float x[2] = {x1, x2}, y[2] = {y1, y2};
  if (qqlogck2(ctx, x, y, 2) != 0) return;
  qqchkpts(ctx, x, y, 2);
  float px1, py1, px2, py2;
  qqpos2pt(ctx, x1, y1, &px1, &py1);
  qqpos2pt(ctx, x2, y2, &px2, &py2);
  qqclip(ctx, 0);
  // The flag is put back to its earlier value, not to zero, since it may already have been set on
  // entry.
  const std::uint8_t kept = ctx->user_primitive_active;
  ctx->user_primitive_active = 1;
  qqarrow(ctx, px1, py1, px2, py2, ivec, 0, 0);
  ctx->user_primitive_active = kept;
  qqclip(ctx, 1);
}
