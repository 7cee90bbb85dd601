// screen_text.cpp: texts of the screen windows in the system's fonts
// (winfnt): the font made from a face name, height and angle, the widths of
// its characters, and one character drawn through the window's canvas. The
// glyphs hang from the top of their cell, as the fonts of the window
// systems the library's users know do; the GL window (gl_driver.cpp) sets
// them on the baseline at the em size.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/context.h"
#include "device/driver.h"
#include "device/screen_state.h"
#include "device/system_face.h"
#include "platform/fonts.h"
#include "raster/device_record.h"

namespace vk {

namespace pf = platform;

namespace {

ScreenState* state_of(PlotContext* ctx) {
  return ctx && ctx->device_record ? ctx->device_record->screen_state : nullptr;
}

}  // namespace

void screen_system_glyph(PlotContext* ctx, int code, float x, float y) {
  const DeviceRecord* r = ctx->device_record;
  if (!r) return;
  // Window glyphs hang from the top of their cell: the point is raised by
  // the text height.
  cell_top(ctx, &x, &y);
  int px, py;
  qqdformi(ctx, CoordForm::kScreen, x, y, &px, &py);
  qqwgltxt(ctx, code, px, py);
}

int qqwfont(PlotContext* ctx, const char* face, int height, int angle, int coding) {
  return make_window_font(ctx, face, height, angle, coding, pf::FontHeight::kCell);
}

int make_window_font(PlotContext* ctx, const char* face, int height, int angle, int coding,
                     pf::FontHeight sized_by) {
  ScreenState* s = qqwscreen(ctx);
  if (!s) return 1;
  DeviceRecord* r = ctx->device_record;
  r->hardware_font_kind = coding;
  s->win_text_angle = angle;
  s->win_text_height = height;
  pf::FontMatch match;
  std::unique_ptr<pf::Font> font =
      open_system_font(face, height, sized_by, &match);
  if (!font) return 1;
  const pf::FontMetrics m = font->metrics();
  s->font = std::move(font);
  s->font_match = match;
  s->font_made = 1;
  s->font_ascent = m.ascent;
  s->text_offset = m.internal_leading + m.external_leading;
  return 0;
}

std::int32_t qqwtxtex(PlotContext* ctx, int code) {
  ScreenState* s = state_of(ctx);
  return s ? advance_tenths(s->font.get(), code) : 0;
}

namespace {

void draw_glyph_at(PlotContext* ctx, ScreenState* s, int code, double ox, double oy) {
  pf::GlyphImage g;
  if (!s->font->glyph(character_of(code), s->win_text_angle, &g) || g.coverage.empty()) return;
  qqwflush(ctx, 1);
  const int left = static_cast<int>(std::lround(ox)) + g.left;
  const int top = static_cast<int>(std::lround(oy)) - g.top;
  s->draw_dc.coverage_mask(left, top, g.coverage.data(), g.width, g.height, g.width,
                           static_cast<std::uint32_t>(s->colour));
}

}  // namespace

void qqwgltxt(PlotContext* ctx, int code, int x, int y) {
  ScreenState* s = state_of(ctx);
  if (!s || !s->font || !s->current_bitmap) return;
  const double a = s->win_text_angle * 3.1415927 / 180.0;
  const double sa = std::sin(a), ca = std::cos(a);
  // The origin on the baseline: the cell's top moved back by the leading
  // along the text's up direction, then down by the ascent.
  const double ox = x - std::trunc(s->text_offset * sa) + s->font_ascent * sa;
  const double oy = y - std::trunc(s->text_offset * ca) + s->font_ascent * ca;
  draw_glyph_at(ctx, s, code, ox, oy);
}

void draw_window_glyph(PlotContext* ctx, int code, int x, int y) {
  ScreenState* s = state_of(ctx);
  if (!s || !s->font || !s->current_bitmap) return;
  draw_glyph_at(ctx, s, code, x, y);
}

}  // namespace vk
