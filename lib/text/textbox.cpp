// textbox.cpp: the box around a text (background, frame, shield) and the
// character clipping against the circular clip window.
#include <cmath>

#include "core/context.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "text/codes.h"
#include "text/text.h"
#include "text/text_hooks.h"

namespace vk {
namespace {

// Places a text's background, frame and shield in one upright box that is turned about its
// upper-left corner by the text angle. qqtxtfrm fills it before the text, and qqtxtend frames and
// shields it once the codes have been drawn. Both get it from box_of, so they agree only while
// height, angle and line spacing stay the same in between.
struct Box {
  int x0, y0, w, h;
};

// The box of a text whose first cell has its upper-left corner at (x, y)
// (page coordinates with the origin). exp and ind: an exponent or index
// character occurs.
Box box_of(PlotContext* ctx, const char* text, int x, int y, int exp, int ind) {
  // The length is measured before the formula extent is read, because qqtexext reports only the
  // last formula handled.
  const float h = static_cast<float>(ctx->text_height);
  const float L = static_cast<float>(qqtxtlen(ctx, text));
  float H = h, D = 0;
  if (ctx->tex_mode && L != 0) {
    float fh, fd;
    qqtexext(ctx, &fh, &fd);
    H = std::nearbyint(fh);
    D = std::fabs(fd);
  }
  const float e = (ctx->index_size + ctx->index_shift - 1) * h;
  // The margin comes from the line spacing: at height 36 and spacing 1.5 it is 18. A plain text
  // 120 long at (100, 200) and angle 0 then gets the corner (82, 182), width 156 and height 72.
  const float m = (ctx->line_spacing - 1) * h;
  const float s = -m - (H - h) - static_cast<float>(exp + ind) * e;
  const float c = ctx->text_cos, sn = ctx->text_sin;
  Box b;
  b.x0 = static_cast<int>(std::trunc(static_cast<float>(x) - m * c + s * sn));
  b.y0 = static_cast<int>(std::trunc(static_cast<float>(y) + m * sn + s * c));
  b.h = static_cast<int>(std::trunc(2 * m + H + D + static_cast<float>(exp + ind) * e));
  b.w = static_cast<int>(std::trunc(2 * m)) + static_cast<int>(L);
  return b;
}

}  // namespace

void qqtxtfrm(PlotContext* ctx, const char* text, int x, int y) {
  if (ctx->text_background == -1) return;
  int exp = 0, ind = 0;
  if (!ctx->tex_mode && ctx->mix_alphabets_on && text) {
    // Nothing is drawn yet, so exponent_seen and index_seen can't be used and the codes are
    // scanned here.
    std::int32_t codes[kCodeCapacity];
    const int n = qqutfdec(ctx, text, codes, kCodeCapacity, ctx->char_coding);
    for (int i = 0; i < n; ++i) {
      const signed char ch = static_cast<signed char>(codes[i]);
      // Both sides are cast to signed char so that values above 127 match whether or not char is
      // signed. The test below 256 stops a wide code from matching by its low byte, as 347 would
      // match 91.
      if (codes[i] < 256 && ch == static_cast<signed char>(ctx->control_chars[0])) exp = 1;
      if (codes[i] < 256 && ch == static_cast<signed char>(ctx->control_chars[1])) ind = 1;
    }
  }
  const Box b = box_of(ctx, text, x, y, exp, ind);
  const float c = ctx->text_cos, s = ctx->text_sin;
  const float along[4] = {0, 0, static_cast<float>(b.w - 1), static_cast<float>(b.w - 1)};
  const float down[4] = {0, static_cast<float>(b.h - 1), static_cast<float>(b.h - 1), 0};
  float px[4], py[4];
  for (int i = 0; i < 4; ++i) {
    px[i] = static_cast<float>(b.x0) + along[i] * c + down[i] * s - static_cast<float>(ctx->page_origin_x);
    py[i] = static_cast<float>(b.y0) - along[i] * s + down[i] * c - static_cast<float>(ctx->page_origin_y);
  }
  const std::int32_t colour = ctx->current_colour, pattern = ctx->shading_pattern;
  qqdcolour(ctx, ctx->text_background);
  ctx->shading_pattern = 16;
  qqdfill(ctx, px, py, 4);
  ctx->shading_pattern = pattern;
  if (ctx->current_colour != colour) qqdcolour(ctx, colour);
}

// Runs after the text is drawn, as the two flags it reads are set while drawing. The frame is
// passed without the page origin, the shield with it.
void qqtxtend(PlotContext* ctx, const char* text, int x, int y) {
  const int exp = !ctx->tex_mode && ctx->mix_alphabets_on ? ctx->exponent_seen : 0;
  const int ind = !ctx->tex_mode && ctx->mix_alphabets_on ? ctx->index_seen : 0;
  const Box b = box_of(ctx, text, x, y, exp, ind);
  if (ctx->message_frame != 0)
    qqdrect(ctx, b.x0 - ctx->page_origin_x, b.y0 - ctx->page_origin_y, b.w, b.h, ctx->message_frame,
            static_cast<float>(ctx->text_angle));
  if (qqshlmon(ctx)) qqshlmess(ctx, b.x0, b.y0, b.w, b.h, static_cast<float>(ctx->text_angle));
}

int qqchrclp(PlotContext* ctx, float x, float y, float half_width, float half_height) {
  if (!ctx->char_clip_on) return 0;
  // Steps half a cell along the baseline and half a cell up from it, so the cell's centre decides.
  // A centre exactly on the circle is kept.
  const float cx = x + half_width * ctx->text_cos - half_height * ctx->text_sin;
  const float cy = y - half_width * ctx->text_sin - half_height * ctx->text_cos;
  const float dx = cx - ctx->circle_x, dy = cy - ctx->circle_y;
  return std::sqrt(dx * dx + dy * dy) > ctx->circle_radius ? 1 : 0;
}

}  // namespace vk
