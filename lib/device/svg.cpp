// svg.cpp: the SVG writer.
#include "device/svg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/context.h"
#include "device/driver.h"
#include "device/pathemit.h"
#include "device/pdf.h"
#include "device/plotfile_sink.h"
#include "device/ps.h"
#include "platform/platform.h"

namespace vk {

namespace {

// The pointers refer to string literals, so a returned SvgFont owns nothing and can be copied
// freely; the text goes into the attributes unescaped.
struct SvgFont {
  const char* family;
  const char* weight;
  const char* style;
};

// Font attributes by PostScript font number.
SvgFont svg_font(int index) {
  // In both tables bit 0 of the row is bold and bit 1 is the slant, so row 3 is both.
  static constexpr const char* kStyles[4][2] = {{"normal", "normal"}, {"bold", "normal"}, {"normal", "italic"}, {"bold", "italic"}};
  static constexpr const char* kObliques[4][2] = {{"normal", "normal"}, {"bold", "normal"}, {"normal", "oblique"}, {"bold", "oblique"}};
  if (index >= 0 && index <= 3) return {"Times", kStyles[index][0], kStyles[index][1]};
  // Two sets of four fonts fold onto the same four Helvetica rows: index 9 gives (9 - 4) % 4 = 1,
  // bold and upright.
  if (index >= 4 && index <= 11) return {"Helvetica", kObliques[(index - 4) % 4][0], kObliques[(index - 4) % 4][1]};
  if (index >= 18 && index <= 21) return {"Courier", kObliques[index - 18][0], kObliques[index - 18][1]};
  if (index == 34) return {"Symbol", "normal", "normal"};
  return {"Times", "normal", "normal"};
}

// The writer is made on first use and kept in the PDF state. The result is null when there is no
// state or no memory, so callers test it first; a fresh writer has no sink and is inactive.
SvgWriter* writer(PlotContext* ctx) {
  PdfState* st = qqpdfstate(ctx);
  if (!st) return nullptr;
  if (!st->svg) st->svg.reset(new (std::nothrow) SvgWriter());
  return st->svg.get();
}

// The sink is used without a test here, so every caller must have checked it.
void out(SvgWriter* w, const char* s, std::size_t n) { w->sink->put(s, n); }
void out(SvgWriter* w, const OpText& t) { out(w, t.data(), static_cast<std::size_t>(t.size())); }
void out(SvgWriter* w, const char* s) { out(w, s, std::strlen(s)); }

void colour(OpText& t, int r, int g, int b) {
  static constexpr char kHex[] = "0123456789abcdef";
  t.put('#');
  // Each part becomes two digits, high half first: 171 gives "ab". Only the low eight bits count.
  for (int c : {r, g, b}) t.put(kHex[(c >> 4) & 15]).put(kHex[c & 15]);
}

// Points " x, y" with a line feed after every fifth unless it is the last,
// written straight into the file's block.
void point_list(SvgWriter* w, const float* x, const float* y, int n) {
  constexpr int kRun = 50;  // points to one reservation of room
  // A point is allowed up to 54 bytes, so a run takes at most 50 * 54 = 2700, which must stay
  // below the room that is reserved once per run.
  static_assert(kRun * 54 < static_cast<int>(PlotSink::kMaxRoom));
  for (int i = 0; i < n;) {
    const int stop = std::min(n, i + kRun);
    char* o = w->sink->room(PlotSink::kMaxRoom);
    for (; i < stop; ++i) {
      *o++ = ' ';
      o += qqputfix2(o, x[i]);
      o[0] = ',';
      o[1] = ' ';
      o += 2;
      o += qqputfix2(o, y[i]);
      // The test uses the index in the whole list, not in the run, so the line breaks don't depend
      // on kRun. With n = 10 a feed follows point 5 but not point 10.
      if ((i + 1) % 5 == 0 && i + 1 < n) *o++ = '\n';
    }
    // The end pointer tells the sink how much of the reserved room was filled; this has to happen
    // before the next run asks for room.
    w->sink->commit(o);
  }
}

void write_polyline(PlotContext* ctx, SvgWriter* w, const float* x, const float* y, int n) {
  // A lone point is dropped before the group call, so it can't open an empty group.
  if (n < 2) return;
  qqsvggrp(ctx, kSvgStrokeGroup);
  OpText t;
  if (n == 2) {
    t.put("<line x1=\"").fix(x[0], 2).put("\" y1=\"").fix(y[0], 2);
    t.put("\" x2=\"").fix(x[1], 2).put("\" y2=\"").fix(y[1], 2).put("\"/>\n");
    out(w, t);
    return;
  }
  out(w, "<polyline points=\"\n");
  point_list(w, x, y, n);
  out(w, "\"/>\n");
}

// On a rotated page the axes swap and x runs backwards: with page_width 100 and scale 0.5 the
// point (20, 60) becomes (30, 40).
void screen_form(const PlotContext* ctx, float x, float y, float* sx, float* sy) {
  const float s = ctx->device_scale;
  if (ctx->page_rotation == 1) {
    *sx = y * s;
    *sy = (ctx->page_width - x) * s;
  } else {
    *sx = x * s;
    *sy = y * s;
  }
}

}  // namespace

// The smaller of the two ratios is taken so that the page fits both ways. A window of 853 x 603
// and a page of 2970 x 2100 give min(852 / 2970, 602 / 2100), about 0.2867. The lower bound of 1
// on the page sides prevents a division by zero.
float qqsvgscale(const PlotContext* ctx) {
  const float nx = static_cast<float>(std::max(1, ctx->plot_window_width));
  const float ny = static_cast<float>(std::max(1, ctx->plot_window_height));
  const bool portrait = ctx->page_rotation == 1;
  const float pw = static_cast<float>(std::max(1, portrait ? ctx->page_height : ctx->page_width));
  const float ph = static_cast<float>(std::max(1, portrait ? ctx->page_width : ctx->page_height));
  float s = std::min((nx - 1) / pw, (ny - 1) / ph);
  if (ctx->scale_mode == 0) {
    const float k = ctx->units_factor * ctx->scale_factor / 2969.0f;
    // The minimum lets this mode shrink the plot but never enlarge it past the window.
    s = std::min(s, (std::max(nx, ny) - 1) * k);
  }
  return s;
}

// kPathOpen needs only a sink; the other operations are ignored until it has made the writer
// active.
void qqsvg(PlotContext* ctx, float x, float y, int op) {
  SvgWriter* w = writer(ctx);
  if (!w) return;
  if (op == kPathOpen) {
    if (!w->sink) return;
    const platform::LocalTime now = platform::local_time();
    OpText t;
    out(w, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n");
    out(w, "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n");
    out(w, "  \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n");
    out(w, "<!-- Created by VELKOR (https://velkor.example)\n");
    out(w, "Version: 11.5\n");
    t.put("Date   : ").zero(now.day, 2).put('.').zero(now.month, 2).put('.').zero(now.year, 4).put(' ');
    t.zero(now.hour, 2).put(':').zero(now.minute, 2).put(':').zero(now.second, 2).put("\n-->\n");
    out(w, t);
    t.clear();
    // The caller passes the last pixel position, so one is added for the size and a half for
    // rounding: 852 gives 853.
    t.put("<svg width=\"").num(static_cast<std::int64_t>(x + 1.5f)).put("\" height=\"").num(static_cast<std::int64_t>(y + 1.5f)).put("\"\n");
    out(w, t);
    out(w, "  xmlns=\"http://www.w3.org/2000/svg\"\n");
    out(w, "  xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n\n");
    // Everything an earlier document left behind is cleared here, since the writer outlives a
    // file; clip ids start again at 1.
    w->group = kSvgNoGroup;
    w->pen_width = 1.0f;
    w->line.reset();
    w->red = w->green = w->blue = 0;
    w->group_font = -1;
    w->clipped = false;
    w->clip_paths = 0;
    w->active = true;
    return;
  }
  // This also makes a second kPathFinish harmless, which svg_open relies on when it ends a
  // possible earlier plot.
  if (!w->active || !w->sink) return;
  auto write = [ctx, w](const float* px, const float* py, int n) { write_polyline(ctx, w, px, py, n); };
  if (op == kPathDraw) {
    qqsvgdraws(ctx, &x, &y, 1);
  } else if (op == kPathWidth || op == kPathBreak) {
    // The collected points must go out before the width changes, or they would be drawn with the
    // new one.
    w->line.end(write);
    if (op == kPathWidth) {
      // The width is an attribute of the group, so the group ends and the next stroke opens one
      // with the new value.
      qqsvggrp(ctx, kSvgNoGroup);
      w->pen_width = x;
    }
  } else if (op == kPathFinish) {
    // The closing order mirrors the nesting: line, inner group, clip group, document.
    w->line.close(write);
    qqsvggrp(ctx, kSvgNoGroup);
    if (w->clipped) out(w, "</g>\n");
    w->clipped = false;
    out(w, "</svg>\n");
    w->active = false;
  } else {
    w->line.move(x, y, write);
  }
}

void qqsvgdraws(PlotContext* ctx, const float* x, const float* y, int n) {
  SvgWriter* w = writer(ctx);
  if (!w || !w->active || !w->sink) return;
  auto write = [ctx, w](const float* px, const float* py, int k) { write_polyline(ctx, w, px, py, k); };
  for (int i = 0; i < n; ++i) w->line.draw(x[i], y[i], false, write);
}

// Colour, width, font and size are fixed when a group opens. Code that changes one of them must
// therefore end the group, as a call for a group of the same kind returns at once.
void qqsvggrp(PlotContext* ctx, SvgGroup group) {
  SvgWriter* w = writer(ctx);
  if (!w || !w->sink) return;
  if (w->group == group) return;
  if (w->group != kSvgNoGroup) out(w, "</g>\n");
  w->group = kSvgNoGroup;
  if (group == kSvgNoGroup) return;
  OpText t;
  if (group == kSvgStrokeGroup) {
    t.put("<g fill=\"none\" stroke=\"");
    colour(t, w->red, w->green, w->blue);
    t.put("\" stroke-width=\"").fix(w->pen_width, 3).put("\">\n");
  } else {
    const int font = ctx->pdf_state ? ctx->pdf_state->ps_font.ps_font_index : 0;
    const SvgFont f = svg_font(font);
    t.put("<g font-family=\"").put(f.family).put("\" font-weight=\"").put(f.weight);
    t.put("\" font-style=\"").put(f.style).put("\"\n");
    out(w, t);
    t.clear();
    // The size is rounded to whole pixels: height 36 at scale 0.2867 gives 36 * 22 * 0.2867 / 15 =
    // 15.1, written as 15.
    t.put("font-size=\"").num(static_cast<std::int64_t>(w->text_height * 22.0f * ctx->device_scale / 15.0f + 0.5f));
    t.put("\" stroke=\"none\" fill=\"");
    colour(t, w->red, w->green, w->blue);
    t.put("\">\n");
    w->group_font = font;
  }
  out(w, t);
  w->group = group;
}

void qqsvgclr(PlotContext* ctx, int red, int green, int blue) {
  SvgWriter* w = writer(ctx);
  if (!w) return;
  // The break writes the pending line in the old colour, and closing the group makes the next one
  // take the new colour.
  qqsvg(ctx, 0, 0, kPathBreak);
  qqsvggrp(ctx, kSvgNoGroup);
  w->red = static_cast<std::uint8_t>(red);
  w->green = static_cast<std::uint8_t>(green);
  w->blue = static_cast<std::uint8_t>(blue);
}

// The rectangle carries its own fill and turns the stroke off, so the pen colour and the open
// group stay as they are.
void qqsvgrect(PlotContext* ctx, float x, float y, float width, float height, int red, int green, int blue) {
  SvgWriter* w = writer(ctx);
  if (!w || !w->active || !w->sink) return;
  qqsvggrp(ctx, kSvgStrokeGroup);
  OpText t;
  t.put("<rect x=\"").fix(x, 2).put("\" y=\"").fix(y, 2).put("\" width=\"").fix(width, 2);
  t.put("\" height=\"").fix(height, 2).put("\"\n fill=\"");
  colour(t, red, green, blue);
  t.put("\" stroke=\"none\"/>\n");
  out(w, t);
}

// Only the fill is set on the element; the outline inherits the group's stroke, which has the same
// colour and the current pen width.
void qqsvgpoly(PlotContext* ctx, const float* x, const float* y, int n) {
  SvgWriter* w = writer(ctx);
  if (!w || !w->active || !w->sink || n < 1) return;
  qqsvggrp(ctx, kSvgStrokeGroup);
  OpText t;
  t.put("<polygon fill=\"");
  colour(t, w->red, w->green, w->blue);
  t.put("\" points=\"\n");
  out(w, t);
  point_list(w, x, y, n);
  out(w, "\"/>\n");
}

void qqsvgclip(PlotContext* ctx, bool on, float x1, float y1, float x2, float y2) {
  SvgWriter* w = writer(ctx);
  if (!w || !w->active || !w->sink) return;
  // Pending lines still belong to the old clip state, so they are written and their group ended
  // before the clip group changes. Clip groups thus follow one another and never nest.
  qqsvg(ctx, 0, 0, kPathBreak);
  qqsvggrp(ctx, kSvgNoGroup);
  if (w->clipped) out(w, "</g>\n");
  w->clipped = false;
  if (!on) return;
  const int id = ++w->clip_paths;
  OpText t;
  // Corners at x 300 and 100 give x = 100 and width = 200.
  t.put("<clipPath id=\"clip").num(id).put("\"><rect x=\"").fix(std::min(x1, x2), 2);
  t.put("\" y=\"").fix(std::min(y1, y2), 2).put("\" width=\"").fix(std::fabs(x2 - x1), 2);
  t.put("\" height=\"").fix(std::fabs(y2 - y1), 2).put("\"/></clipPath>\n");
  t.put("<g clip-path=\"url(#clip").num(id).put(")\">\n");
  out(w, t);
  w->clipped = true;
}

// The index is not checked; it must lie within the run's count.
void qqsvgtxt(PlotContext* ctx, const GlyphRun& run, int i) {
  SvgWriter* w = writer(ctx);
  if (!w || !w->active || !w->sink) return;
  const int font = run.font;
  const int code = run.codes[i];
  const float x = run.x[i], y = run.y[i], width = run.width[i];
  qqsvg(ctx, 0, 0, kPathBreak);
  if (w->group == kSvgFontGroup && w->group_font != font) qqsvggrp(ctx, kSvgNoGroup);
  // The height must be stored before the font group opens, because the group's size is computed
  // from it.
  w->text_height = run.height;
  qqsvggrp(ctx, kSvgFontGroup);
  // A glyph narrower than its fixed cell is centred: cell 20 and width 12 shift it by 4 along the
  // baseline. Without a cell there is no shift.
  const float d = run.cell > 0 ? (run.cell - width) / 2 : 0.0f;
  const float px = x - run.raise * run.sin_a + d * run.cos_a;
  const float py = y - run.raise * run.cos_a - d * run.sin_a;
  float sx, sy;
  screen_form(ctx, px, py, &sx, &sy);
  OpText t;
  t.put("<text x=\"").fix(sx, 2).put("\" y=\"").fix(sy, 2).put('"');
  const int angle = static_cast<int>(run.angle);
  // The sign flips because SVG turns clockwise for positive angles. Fractions of a degree were cut
  // off, so 0.5 writes no rotation.
  if (angle != 0) t.put(" rotate=\"").num(-angle).put("\">");
  else t.put('>');
  int c = code;
  // Codes from 127 to 186 go through the conversion table and higher ones become blanks. The next
  // test also blanks control characters, which XML doesn't allow.
  if (c >= 127) c = c <= 186 ? qqwinansi(c) : ' ';
  if (c < 32) c = ' ';
  if (c == '&') t.put("&amp;");
  else if (c == '<') t.put("&lt;");
  else if (c == '>') t.put("&gt;");
  else t.put(static_cast<char>(c));
  t.put("</text>\n");
  out(w, t);
}

void svg_glyph_run(PlotContext* ctx, const GlyphRun& run) {
  // Glyphs of one run share a font group, since qqsvgtxt reopens it only when the font differs.
  for (int i = 0; i < run.count; ++i) qqsvgtxt(ctx, run, i);
}

void svg_font_size(PlotContext* ctx) {
  qqsvg(ctx, 0, 0, kPathBreak);
  qqsvggrp(ctx, kSvgNoGroup);
}

}  // namespace vk
