// screen_draw.cpp: drawing into the current screen window's backing bitmap:
// the colour and pen, the 100-point polyline buffer, filled rectangles,
// points, polygons, flat triangles, marker symbols, the palette, and the
// mapping between colour indices, palette entries and pixel bytes. The GL
// window draws into the same bitmaps through verbs of its own (gl_driver.cpp).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/context.h"
#include "raster/device_record.h"
#include "device/driver.h"
#include "device/screen_state.h"
#include "raster/raster.h"

namespace vk {

namespace pf = platform;

namespace {

// Null comes back when the context, its device record or the screen state is missing, and the
// drawing verbs below test for that and return.
ScreenState* state_of(PlotContext* ctx) {
  return ctx && ctx->device_record ? ctx->device_record->screen_state : nullptr;
}

Canvas* canvas(ScreenState* s) { return window_canvas(s); }

int round_half(float v) { return window_pixel(v); }

// Both callers, qqwcolour and qqwvlt, finish with this, because draw_dc is given its own pen and
// palette and would otherwise go on drawing with the earlier ones.
void make_pen(DeviceRecord* r, ScreenState* s) {
  qqwpen(r, s, static_cast<std::uint32_t>(s->colour));
  // Palette indices on a true-colour bitmap resolve through the entries.
  std::uint32_t entries[256];
  for (int i = 0; i < 256; ++i)
    entries[i] = pf::rgb(s->palette_entries[i].red, s->palette_entries[i].green, s->palette_entries[i].blue);
  s->draw_dc.set_palette(entries, 256);
}

// Draws the screen polyline buffer (the end pixel included).
void draw_buffer(DeviceRecord* r, ScreenState* s) {
  const int n = s->screen_count;
  // pen_only marks a buffer that holds just a position left by a move or a flush. Without the test
  // a bare move would leave a dot; a move followed by a draw to the same pixel clears the flag and
  // does get one.
  if (n == 0 || s->pen_only) return;
  Canvas* c = canvas(s);
  if (!c) return;
  CanvasPoint pts[100];
  for (int i = 0; i < n; ++i) pts[i] = {s->screen_points[i][0], s->screen_points[i][1]};
  if (n >= 2) {
    c->polyline(pts, n);
    c->set_pixel(pts[n - 1].x, pts[n - 1].y, static_cast<std::uint32_t>(s->colour));
    return;
  }
  // A single point has no direction to stroke, so its mark follows the cap: one pixel for a thin
  // or flat pen, a disc for cap 1, a square otherwise.
  const int w = r->pixel_line_width;
  if (w <= 1 || r->pen_cap == 0) {
    c->set_pixel(pts[0].x, pts[0].y, static_cast<std::uint32_t>(s->colour));
  } else if (r->pen_cap == 1) {
    c->polyline(pts, 1);  // a round dot of the pen's width
  } else {
    // The square is centred on the point: width 5 at x = 10 runs from 8 up to the bound 13, which
    // lies one past the last pixel as in qqwrfill.
    const int x0 = pts[0].x - w / 2, y0 = pts[0].y - w / 2;
    c->fill_rect(x0, y0, x0 + w, y0 + w, static_cast<std::uint32_t>(s->colour));
  }
}

std::uint32_t table_rgb(const DeviceRecord* r, int i) {
  return pf::rgb(r->table_red[i], r->table_green[i], r->table_blue[i]);
}

}  // namespace

Canvas* window_canvas(ScreenState* s) { return s->current_bitmap ? &s->draw_dc : nullptr; }

// Halves round upwards, so 2.5 gives 3 and -2.5 gives -2. The limits of one thousand million keep
// the cast within int, since converting a larger float is undefined.
int window_pixel(float v) {
  // The negated comparison also catches NaN, which fails every ordering test and becomes 0.
  if (!(v > -1.0e9f)) return v != v ? 0 : -1000000000;
  if (v > 1.0e9f) return 1000000000;
  return static_cast<int>(std::floor(v + 0.5f));
}

// The pen is stored in s->pen as well as in draw_dc, so that set_pen_width can build it again from
// the stored colour.
void qqwpen(DeviceRecord* r, ScreenState* s, std::uint32_t colour) {
  CanvasPen pen;
  pen.colour = colour;
  pen.width = std::max(r->pixel_line_width, 1);
  pen.geometric = r->pixel_line_width != 1;
  pen.cap = s->pen_style_cap;
  pen.join = s->pen_style_join;
  s->pen = pen;
  s->draw_dc.set_pen(pen);
}

// A value whose top byte is 1 is a direct colour with red in the lowest byte; everything else is a
// colour index. The choice stays in force for later drawing, and verbs that take a colour
// argument, such as qqwrfill, change it too.
void qqwcolour(PlotContext* ctx, std::int32_t value) {
  ScreenState* s = state_of(ctx);
  if (!s) return;
  DeviceRecord* r = ctx->device_record;
  r->device_colour = value;
  // Points gathered so far belong to the old colour, so they are drawn before s->colour and the
  // pen change.
  qqwflush(ctx, 1);
  const bool true_colour = s->rules->true_colour;
  // With palette mode 0 on an indexed screen the value is merely recorded; s->colour and the pen
  // keep their state.
  if (s->palette_mode == 0 && !true_colour) return;
  int index = -1;
  // For example 0x010000FF is red 255, green 0, blue 0.
  if ((static_cast<std::uint32_t>(value) >> 24) == 1) {
    r->current_red = static_cast<std::uint8_t>(value);
    r->current_green = static_cast<std::uint8_t>(value >> 8);
    r->current_blue = static_cast<std::uint8_t>(value >> 16);
    if (true_colour || s->palette_mode == 3) {
      s->colour = value & 0xFFFFFF;
    } else {
      // An indexed screen can't show a free colour, so the nearest table entry stands in and then
      // takes the same path as an index.
      index = qqwrgbix(r, r->current_red, r->current_green, r->current_blue);
    }
  } else {
    // The remainder of a negative number is negative in C++, hence the second step: -1 becomes 255
    // and 256 becomes 0.
    index = ((value % 256) + 256) % 256;
  }
  if (index >= 0) {
    if (true_colour) {
      s->colour = static_cast<std::int32_t>(table_rgb(r, index));
    } else if (s->palette_mode == 3) {
      const PaletteEntry& e = s->palette_entries[index];
      s->colour = e.red + 256 * e.green + 65536 * e.blue;
    } else {
      int p;
      const int k = r->table_kind;
      if (k == 0) {
        // Indices repeat in steps of eight while 0 stays reserved for index 0: 8 and 16 both give
        // 8, and 9 gives 1.
        p = index == 0 ? 0 : (index % 8 == 0 ? 8 : index % 8);
      } else if (k == 7) {
        p = index % 16;
      } else if (s->palette_mode == 1) {
        // In colour mode 0 two neighbouring indices share an entry: 3 and 4 both give 2, and 255
        // gives 128. qqwvlt must load the entries by the matching rule.
        p = s->colour_mode == 0 ? (index + 1) / 2 : s->colour_mode == 2 ? index % 128 : index;
      } else if (s->colour_mode != 0) {
        p = index % 16;
      } else {
        // Entries 0 and 15 are kept for indices 0 and 255; the 254 indices between them spread
        // over 1 to 14, so 1 gives 1, 137 gives 8 and 254 gives 14.
        p = index == 0 ? 0 : index == 255 ? 15 : static_cast<int>((index - 1) * 13.0 / 253.0 + 1.5);
      }
      // The top byte 1 marks a palette entry rather than RGB: entry 5 is stored as 0x01000005.
      s->colour = 0x01000000 + p;
      r->current_pixel = static_cast<std::uint8_t>(p);
    }
    // On an indexed screen in modes 1 and 2 the low byte of s->colour is an entry number, not red,
    // so the components can't be read from it.
    if (s->palette_mode != 1 && s->palette_mode != 2) {
      r->current_red = static_cast<std::uint8_t>(s->colour);
      r->current_green = static_cast<std::uint8_t>(s->colour >> 8);
      r->current_blue = static_cast<std::uint8_t>(s->colour >> 16);
    }
  }
  make_pen(r, s);
}

// The fill selects colour index 0 and leaves it selected; screen_erase sets the current colour
// again afterwards.
void qqwclear(PlotContext* ctx) {
  ScreenState* s = state_of(ctx);
  if (!s) return;
  DeviceRecord* r = ctx->device_record;
  qqwflush(ctx, 1);
  qqwrfill(ctx, 0, 0, r->area_width, r->area_height, 0);
}

void qqwrfill(PlotContext* ctx, int x, int y, int w, int h, std::int32_t value) {
  ScreenState* s = state_of(ctx);
  // An empty rectangle returns before qqwcolour, so it changes neither the colour nor the pending
  // polyline.
  if (!s || w < 1 || h < 1) return;
  qqwcolour(ctx, value);
  Canvas* c = canvas(s);
  if (!c) return;
  const auto colour = static_cast<std::uint32_t>(s->colour);
  if (w == 1 && h == 1) {
    c->set_pixel(x, y, colour);
    return;
  }
  // Sums are taken in 64 bits: a huge width must not wrap.
  const auto x2 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + w, 1 << 30));
  const auto y2 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + h, 1 << 30));
  c->fill_rect(x, y, x2, y2, colour);
}

void qqwpoint(PlotContext* ctx, int x, int y, std::int32_t value) {
  ScreenState* s = state_of(ctx);
  if (!s) return;
  qqwcolour(ctx, value);
  if (Canvas* c = canvas(s)) c->set_pixel(x, y, static_cast<std::uint32_t>(s->colour));
}

// Fills with the colour already selected. The result is 1 when the point array can't be allocated,
// which screen_fill reports as kFillNoMemory, and 0 otherwise, also when there is nothing to draw.
int qqwpoly(PlotContext* ctx, const float* x, const float* y, int n) {
  ScreenState* s = state_of(ctx);
  if (!s || n < 1) return 0;
  std::vector<CanvasPoint> pts;
  try {
    pts.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return 1;
  }
  for (int i = 0; i < n; ++i) pts[i] = {round_half(x[i]), round_half(y[i])};
  if (Canvas* c = canvas(s)) c->polygon(pts.data(), n, static_cast<std::uint32_t>(s->colour), true);
  return 0;
}

void qqwtri(PlotContext* ctx, const int x[3], const int y[3], std::int32_t value) {
  ScreenState* s = state_of(ctx);
  if (!s) return;
  qqwcolour(ctx, value);
  Canvas* c = canvas(s);
  if (!c) return;
  const CanvasPoint pts[3] = {{x[0], y[0]}, {x[1], y[1]}, {x[2], y[2]}};
  // A triangle without height or width is drawn as a line. The extra 1 makes up for the end pixel
  // that polyline leaves out: x values 3, 7 and 5 give a line from 3 to 8, which covers 3 to 7.
  if (y[0] == y[1] && y[1] == y[2]) {
    const CanvasPoint line[2] = {{std::min({x[0], x[1], x[2]}), y[0]}, {std::max({x[0], x[1], x[2]}) + 1, y[0]}};
    c->polyline(line, 2);
  } else if (x[0] == x[1] && x[1] == x[2]) {
    const CanvasPoint line[2] = {{x[0], std::min({y[0], y[1], y[2]})}, {x[0], std::max({y[0], y[1], y[2]}) + 1}};
    c->polyline(line, 2);
  } else {
    c->polygon(pts, 3, static_cast<std::uint32_t>(s->colour), true);
  }
}

void qqwsymb(PlotContext* ctx, int symbol, int x, int y, int size) {
  ScreenState* s = state_of(ctx);
  if (!s || symbol < 0 || symbol > 23) return;
  Canvas* c = canvas(s);
  if (!c) return;
  c->screen_symbol(symbol, x, y, size, static_cast<std::uint32_t>(s->colour), true);
}

// Table colours hold red in bits 16 to 23, the reverse of the order in s->colour: 0xFF8000 is red
// 255, green 128, blue 0. The record's table is filled even without a screen state, since qqwrgbix
// and the index lookups read it.
void qqwvlt(PlotContext* ctx, int kind, const std::int32_t colours[256]) {
  ScreenState* s = state_of(ctx);
  DeviceRecord* r = ctx && ctx->device_record ? ctx->device_record : nullptr;
  if (!r) return;
  for (int i = 0; i < 256; ++i) {
    r->table_red[i] = static_cast<std::uint8_t>(colours[i] >> 16);
    r->table_green[i] = static_cast<std::uint8_t>(colours[i] >> 8);
    r->table_blue[i] = static_cast<std::uint8_t>(colours[i]);
  }
  r->table_kind = static_cast<std::uint8_t>(kind);
  if (!s || s->rules->true_colour || s->palette_mode == 0) return;
  // These counts match the entries qqwcolour can produce, 0 to 8 for kind 0 and 0 to 15 for kind
  // 7.
  const int n = kind == 0 ? 9 : kind == 7 ? 16 : s->palette_size;
  const bool special = (s->palette_mode == 1 || s->palette_mode == 2) && kind != 0 && kind != 7;
  for (int i = 0; i < n && i < 256; ++i) {
    int j = i;
    if (special && s->palette_mode == 2) {
      // This undoes the spreading in qqwcolour, so each entry shows a colour from its own group of
      // indices: entry 1 takes index 1, entry 8 takes 137 and entry 14 takes 254. Change both
      // formulas together.
      j = s->colour_mode != 0 ? i % 16
          : i == 0            ? 0
          : i == 15           ? 255
                              : static_cast<int>((i - 1) * 253.0 / 13.0 + 1.5);
    } else if (special && s->colour_mode == 0 && i > 0) {
      // Entries take the odd indices, 1 from 1, 2 from 3 and 3 from 5, to agree with the halving
      // in qqwcolour.
      j = 2 * i - 1;
    }
    const std::int32_t v = colours[j];
    s->palette_entries[i] = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                             static_cast<std::uint8_t>(v), 0};
  }
  // Realise the palette in every indexed backing bitmap.
  if (s->palette_mode != 3) {
    for (WindowSlot& slot : s->slots) {
      if (!slot.slot_bitmap || slot.slot_bitmap->bits != 8) continue;
      for (int i = 0; i < n && i < 256; ++i)
        slot.slot_bitmap->palette[i] =
            pf::rgb(s->palette_entries[i].red, s->palette_entries[i].green, s->palette_entries[i].blue);
    }
  }
  // s->colour is not worked out again here; a direct RGB value keeps the old table's colour until
  // the next qqwcolour.
  make_pen(r, s);
}

// Draws only gather points; the line reaches the bitmap on another pen code, on a full buffer, or
// through qqwflush. Point 0 of the buffer is the current position.
void qqwline(PlotContext* ctx, int x, int y, int pen) {
  ScreenState* s = state_of(ctx);
  if (!s) return;
  int& n = s->screen_count;
  if (pen == kPenDraw) {
    if (n == 0) return;  // a draw without a move before it
    // A repeated point is not stored, but it still clears pen_only below, which is how a line of
    // no length becomes a dot.
    if (s->screen_points[n - 1][0] != x || s->screen_points[n - 1][1] != y) {
      s->screen_points[n][0] = x;
      s->screen_points[n][1] = y;
      ++n;
    }
    s->pen_only = 0;
    // At 100 points the code falls through, draws the 99 segments and restarts from the last
    // point, so a long line goes on without a gap.
    if (n < 100) return;
  }
  const int lx = s->screen_points[n > 0 ? n - 1 : 0][0], ly = s->screen_points[n > 0 ? n - 1 : 0][1];
  const bool had_line = n > 1;
  draw_buffer(ctx->device_record, s);
  // Ending a line that has segments keeps its last point as the position and ignores the x and y
  // passed in.
  if (pen == kScreenLineEnd && had_line) x = lx, y = ly;
  s->screen_points[0][0] = x;
  s->screen_points[0][1] = y;
  n = 1;
  s->pen_only = 1;
}

// With which equal to 1 the polyline buffer is drawn, otherwise the raster's pending pixels are
// written.
void qqwflush(PlotContext* ctx, int which) {
  DeviceRecord* r = ctx && ctx->device_record ? ctx->device_record : nullptr;
  if (!r) return;
  if (which != 1) {
    qqrflush(*r);
    return;
  }
  ScreenState* s = r->screen_state;
  if (!s || s->screen_count == 0) return;
  const int n = s->screen_count;
  const int lx = s->screen_points[n - 1][0], ly = s->screen_points[n - 1][1];
  draw_buffer(r, s);
  // The last point stays as the start of the next segment, so a colour change in mid-line does not
  // break the line. pen_only keeps that point from being drawn again as a dot.
  s->screen_points[0][0] = lx;
  s->screen_points[0][1] = ly;
  s->screen_count = 1;
  s->pen_only = 1;
}

// ------------------------------------------------------ colour index mapping

int qqwixpal(const DeviceRecord* r, int p) {
  const ScreenState* s = r ? r->screen_state : nullptr;
  if (!s) return p;
  const bool full = s->colour_mode == 1;
  if (!s->palette_pixels) return full ? p : p - 10;
  if (s->palette_mode == 2) {
    if (s->colour_mode != 0) return p;
    if (p == 15) return 255;
    if (p == 0) return 0;
    // Same formula as in qqwvlt for entries 1 to 14: entry 2 gives index 20, which qqwcolour maps
    // back to 2.
    return static_cast<int>((p - 1) * 253.0 / 13.0 + 1.5);
  }
  if (!full) p -= 10;
  // Entries were loaded from the odd indices, so in colour mode 0 a pixel of 12 becomes 2 and then
  // index 3.
  if (s->colour_mode == 0 && p != 0) p = 2 * p - 1;
  return p;
}

// Finds the table entry with the smallest sum of absolute differences in red, green and blue,
// within the range that the table kind uses.
int qqwrgbix(const DeviceRecord* r, int red, int green, int blue) {
  const int last = r->table_kind == 0 ? 8 : r->table_kind == 7 ? 15 : 255;
  auto is = [&](int i, int v) { return r->table_red[i] == v && r->table_green[i] == v && r->table_blue[i] == v; };
  // Black, and white below, are tried at the two ends of the table first, so a duplicate further
  // inside is not chosen in their place.
  if (red == 0 && green == 0 && blue == 0) {
    if (is(0, 0)) return 0;
    if (is(last, 0)) return last;
  }
  if (red == 255 && green == 255 && blue == 255) {
    if (is(0, 255)) return 0;
    if (r->table_red[last] > 254 && r->table_green[last] > 254 && r->table_blue[last] > 254) return last;
  }
  // The largest possible sum is 765, so the start value of 1000 lets the first entry visited be
  // taken.
  int best = 0, best_sum = 1000;
  auto visit = [&](int i) {
    const int sum = std::abs(r->table_red[i] - red) + std::abs(r->table_green[i] - green) +
                    std::abs(r->table_blue[i] - blue);
    if (sum < best_sum) {
      best_sum = sum;
      best = i;
    }
    return sum == 0;
  };
  // The comparison is strict, so among equal distances the first entry visited wins: the highest
  // index when blue is 0, the lowest otherwise.
  if (blue < 1) {
    for (int i = last; i >= 0; --i)
      if (visit(i)) break;
  } else {
    for (int i = 0; i <= last; ++i)
      if (visit(i)) break;
  }
  return best;
}

}  // namespace vk
