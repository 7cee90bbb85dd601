// ipe_driver.cpp: the IPE device: an XML file for the IPE drawing editor, in
// points. Lines are collected into stroked paths of at most 100 points,
// polygons and rectangles become filled paths, characters LaTeX labels in
// the Times fonts of the file's preamble. The file is UTF-8; every caller
// text is escaped for XML and for LaTeX.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/context.h"
#include "device/driver.h"
#include "device/driver_state.h"
#include "device/pathemit.h"
#include "device/pdf.h"
#include "device/plotfile.h"
#include "device/plotfile_sink.h"
#include "device/polyline.h"
#include "device/psfont.h"
#include "platform/platform.h"

namespace vk {

extern const DeviceDriver kIpeDriver;

// The IPE writer of a context, made at its first IPE plot.
struct IpeWriter {
  PathPoints<float> line;
  float pen_width = 1.0f;  // points
  int red = 0, green = 0, blue = 0;
  bool active = false;  // between the head and the end of the file
};

namespace {

void* ipe_create(PlotContext*) { return new (std::nothrow) IpeWriter(); }

void ipe_release(void* state) { delete static_cast<IpeWriter*>(state); }

IpeWriter* writer(PlotContext* ctx) { return driver_state<IpeWriter>(ctx, kIpeDriver); }

// The open writer, or null outside an IPE file.
IpeWriter* open_writer(PlotContext* ctx) {
  IpeWriter* w = existing_driver_state<IpeWriter>(ctx, kIpeDriver);
  return w && w->active && ctx->plot_sink ? w : nullptr;
}

void out(PlotContext* ctx, const char* s) { ctx->plot_sink->put(s, std::strlen(s)); }
void out(PlotContext* ctx, const OpText& t) { ctx->plot_sink->put(t.data(), static_cast<std::size_t>(t.size())); }

// A colour component: "1" for 255, "0" for 0, else c / 255 with three
// decimals.
void component(OpText& t, int c) {
  if (c >= 255) t.put('1');
  else if (c <= 0) t.put('0');
  else t.fix(c / 255.0, 3);
}

void colour_text(OpText& t, int r, int g, int b) {
  component(t, r);
  t.put(' ');
  component(t, g);
  t.put(' ');
  component(t, b);
}

// Points per plot unit.
float ipe_scale(const PlotContext* ctx) { return ctx->units_factor * ctx->scale_factor * 72.0f / 254.0f; }

// The thinnest pen: 0.25 mm at the unit of the page.
float thin_pen(const PlotContext* ctx) {
  const float u = ctx->units_factor > 0 ? ctx->units_factor : 1.0f;
  return 2.5f * ctx->device_scale / u;
}

void point_line(OpText& t, float x, float y, const char* op) { t.fix(x, 1).put(' ').fix(y, 1).put(op); }

void write_path(PlotContext* ctx, const IpeWriter* w, const float* x, const float* y, int n) {
  if (n < 2) return;
  OpText t;
  t.put("<path layer=\"alpha\" stroke=\"");
  colour_text(t, w->red, w->green, w->blue);
  t.put("\" pen=\"").fix(w->pen_width, 3).put("\">\n");
  out(ctx, t);
  for (int i = 0; i < n; ++i) {
    t.clear();
    point_line(t, x[i], y[i], i == 0 ? " m\n" : " l\n");
    out(ctx, t);
  }
  out(ctx, "</path>\n");
}

// Ends the collected path; the next line starts where it ended.
void break_path(PlotContext* ctx) {
  IpeWriter* w = open_writer(ctx);
  if (!w) return;
  w->line.end([&](const float* x, const float* y, int n) { write_path(ctx, w, x, y, n); });
}

int ipe_open(PlotContext* ctx) {
  IpeWriter* w = writer(ctx);
  if (!w || !ctx->plot_sink) return 53;
  const float s = ipe_scale(ctx);
  ctx->device_scale = s;
  ctx->colour_depth = 24;
  const platform::LocalTime now = platform::local_time();
  OpText date;
  date.put("D:").zero(now.year, 4).zero(now.month, 2).zero(now.day, 2);
  date.zero(now.hour, 2).zero(now.minute, 2).zero(now.second, 2);
  out(ctx, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  out(ctx, "<!DOCTYPE ipe SYSTEM \"ipe.dtd\">\n");
  out(ctx, "<ipe version=\"70010\" creator=\"Velkor 11.5\">\n");
  OpText t;
  t.put("<info created=\"").put(date.data()).put("\" modified=\"").put(date.data()).put("\"/>\n");
  out(ctx, t);
  out(ctx, "<preamble>\\usepackage{times,graphicx}</preamble>\n");
  out(ctx, "<ipestyle name=\"basic\">\n");
  const auto pw = static_cast<std::int64_t>(static_cast<float>(ctx->page_width) * s + 0.5f);
  const auto ph = static_cast<std::int64_t>(static_cast<float>(ctx->page_height) * s + 0.5f);
  t.clear();
  t.put("<layout paper=\"").num(pw).put(' ').num(ph).put("\" frame=\"").num(pw).put(' ').num(ph);
  t.put("\" origin=\"0 0\"/>\n");
  out(ctx, t);
  out(ctx, "</ipestyle>\n");
  out(ctx, "<page>\n");
  out(ctx, "<layer name=\"alpha\"/>\n");
  out(ctx, "<view layers=\"alpha\" active=\"alpha\"/>\n");
  w->pen_width = thin_pen(ctx);
  w->line.reset();
  w->red = w->green = w->blue = 0;
  w->active = true;
  return 0;
}

void ipe_close(PlotContext* ctx) {
  IpeWriter* w = open_writer(ctx);
  if (w) {
    w->line.close([&](const float* x, const float* y, int n) { write_path(ctx, w, x, y, n); });
    out(ctx, "</page>\n");
    out(ctx, "</ipe>\n");
    w->active = false;
  }
  // The IPE file is closed here, not by the plot-file layer.
  qqfshut(ctx);
}

void ipe_new_page(PlotContext* ctx) {
  if (!open_writer(ctx)) return;
  break_path(ctx);
  out(ctx, "</page>\n");
  out(ctx, "<page>\n");
}

void ipe_lines(PlotContext* ctx, const float* x, const float* y, int n) {
  IpeWriter* w = open_writer(ctx);
  if (!w) return;
  auto write = [&](const float* px, const float* py, int k) { write_path(ctx, w, px, py, k); };
  for (int i = 0; i < n; ++i) {
    float dx, dy;
    qqdform(ctx, CoordForm::kFlipped, x[i], y[i], &dx, &dy);
    w->line.draw(dx, dy, false, write);
  }
}

void ipe_line(PlotContext* ctx, float x, float y, int pen) {
  if (pen == kPenDraw) {
    ipe_lines(ctx, &x, &y, 1);
    return;
  }
  IpeWriter* w = open_writer(ctx);
  if (!w) return;
  float dx, dy;
  qqdform(ctx, CoordForm::kFlipped, x, y, &dx, &dy);
  w->line.move(dx, dy, [&](const float* px, const float* py, int k) { write_path(ctx, w, px, py, k); });
}

void ipe_colour(PlotContext* ctx, const DevColour& c) {
  break_path(ctx);
  if (IpeWriter* w = existing_driver_state<IpeWriter>(ctx, kIpeDriver)) {
    w->red = c.red;
    w->green = c.green;
    w->blue = c.blue;
  }
}

// Only a polygon that lies inside the clip window is written as a path; the
// others are filled in software, where the pen layer clips them.
int ipe_fill(PlotContext* ctx, float* x, float* y, int n) {
  for (int i = 0; i < n; ++i) {
    const float rx = std::floor(x[i] + 0.5f), ry = std::floor(y[i] + 0.5f);
    if (!(rx >= ctx->clip_x1 && rx <= ctx->clip_x2 && ry >= ctx->clip_y1 && ry <= ctx->clip_y2))
      return kFillSoftware;
  }
  IpeWriter* w = open_writer(ctx);
  if (!w || n < 1) return kFillDone;
  break_path(ctx);
  OpText t;
  t.put("<path layer=\"alpha\" fill=\"");
  colour_text(t, w->red, w->green, w->blue);
  t.put("\" stroke=\"");
  colour_text(t, w->red, w->green, w->blue);
  t.put("\">\n");
  out(ctx, t);
  float fx = 0, fy = 0;
  for (int i = 0; i <= n; ++i) {
    float dx, dy;
    qqdform(ctx, CoordForm::kFlipped, x[i % n], y[i % n], &dx, &dy);
    if (i == 0) fx = dx, fy = dy;
    t.clear();
    point_line(t, i == n ? fx : dx, i == n ? fy : dy, i == 0 ? " m\n" : " l\n");
    out(ctx, t);
  }
  out(ctx, "</path>\n");
  return kFillDone;
}

void ipe_rect_fill(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t colour) {
  if (!open_writer(ctx)) return;
  break_path(ctx);
  const DevColour c = qqdevclr(ctx, colour);
  float ax, ay, bx, by;
  qqdform(ctx, CoordForm::kFlipped, x1, y1, &ax, &ay);
  qqdform(ctx, CoordForm::kFlipped, x2, y2, &bx, &by);
  OpText t;
  t.put("<path layer=\"alpha\" fill=\"");
  colour_text(t, c.red, c.green, c.blue);
  t.put("\">\n");
  point_line(t, ax, ay, " m\n");
  out(ctx, t);
  const float corners[4][2] = {{ax, by}, {bx, by}, {bx, ay}, {ax, ay}};
  for (const auto& p : corners) {
    t.clear();
    point_line(t, p[0], p[1], " l\n");
    out(ctx, t);
  }
  out(ctx, "</path>\n");
}

// The pen width: the thinnest pen for a width of 1 and whenever the pen
// layer draws the width; else the device's own, at least the thinnest.
void ipe_line_width(PlotContext* ctx, float width, bool own) {
  break_path(ctx);
  IpeWriter* w = existing_driver_state<IpeWriter>(ctx, kIpeDriver);
  if (!w) return;
  const float thin = thin_pen(ctx);
  if (std::fabs(width - 1.0f) <= 0.001f) {
    ctx->line_width = 1;
    w->pen_width = thin;
  } else if (own) {
    const float r = thin / 2.5f;
    w->pen_width = width < 0.99f ? 2.5f * width * r : std::max(width * ctx->device_scale, thin);
  } else {
    w->pen_width = thin;
  }
}

// One character as a label: codes 127 to 186 through the WinAnsi table,
// written in UTF-8; the characters special to XML or LaTeX escaped.
void label_character(OpText& t, int code) {
  int c = code;
  if (c > 186 || c < 32) c = ' ';
  else if (c >= 127) c = qqwinansi(c);
  switch (c) {
    case '>': t.put("\\textgreater"); return;
    case '<': t.put("\\textless"); return;
    case '\\': t.put("\\textbackslash"); return;
    case '~': t.put("\\textasciitilde"); return;
    case '^': t.put("\\textasciicircum"); return;
    case '&': t.put("\\&amp;"); return;
    case '}': case '{': case '$': case '%': case '#': case '_':
      t.put('\\').put(static_cast<char>(c));
      return;
    default: break;
  }
  if (c < 128) {
    t.put(static_cast<char>(c));
  } else {
    t.put(static_cast<char>(0xC0 | (c >> 6)));
    t.put(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void ipe_glyph_run(PlotContext* ctx, const GlyphRun& run) {
  IpeWriter* w = open_writer(ctx);
  if (!w) return;
  break_path(ctx);
  const float s = ctx->device_scale;
  const float size = 1000.0f / static_cast<float>(qqpsfheight(ctx)) * run.height * s;
  const int angle = static_cast<int>(run.angle);
  for (int i = 0; i < run.count; ++i) {
    const float d = run.cell > 0 ? (run.cell - run.width[i]) / 2 : 0.0f;
    const float px = run.x[i] - run.raise * run.sin_a + d * run.cos_a;
    const float py = run.y[i] - run.raise * run.cos_a - d * run.sin_a;
    float fx, fy;
    qqdform(ctx, CoordForm::kFlipped, px, py, &fx, &fy);
    OpText t;
    t.put("<text pos=\"").fix(fx, 1).put(' ').fix(fy, 1).put("\" type=\"label\" valign=\"baseline\" ");
    if (w->red != 0 || w->green != 0 || w->blue != 0) {
      t.put("stroke=\"");
      colour_text(t, w->red, w->green, w->blue);
      t.put("\" ");
    }
    t.put("size=\"").fix(size, 1).put('"');
    if (angle == 0) {
      t.put('>');
      label_character(t, run.codes[i]);
    } else {
      t.put('\n');
      if (angle == 90 || angle == 180) t.put("halign=\"right\" ");
      // The character in braces: a UTF-8 character is more than one token.
      t.put(">\\rotatebox{").num(angle).put("}{");
      label_character(t, run.codes[i]);
      t.put('}');
    }
    t.put("</text>\n");
    out(ctx, t);
  }
}

}  // namespace

extern const DeviceDriver kIpeDriver = {
    .name = "ipe",
    .caps = kCapPsFonts,
    .ps_face_limit = 4,
    .create = ipe_create,
    .release = ipe_release,
    .open = ipe_open,
    .close = ipe_close,
    .new_page = ipe_new_page,
    .line = ipe_line,
    .colour = ipe_colour,
    .fill = ipe_fill,
    .rect_fill = ipe_rect_fill,
    .lines = ipe_lines,
    .line_width = ipe_line_width,
    .glyph_run = ipe_glyph_run,
};

}  // namespace vk
