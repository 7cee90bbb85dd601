// ps_driver.cpp: the PostScript and EPS devices behind the driver interface.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/context.h"
#include "core/kernel.h"
#include "device/devtable.h"
#include "device/driver.h"
#include "device/driver_state.h"
#include "device/paper_driver.h"
#include "device/pdf.h"
#include "device/plotfile.h"
#include "device/ps.h"
#include "raster/raster.h"

namespace vk {

// Connects the device interface to the PostScript writer: the table at the end names a function
// here for each verb the device supports. Most of them bring plot coordinates into paper units and
// then call a qqps function or put an operator into the line buffer themselves. ps_create supplies
// the PsWriter they share, ps_open fixes the scale and writes the head before anything is drawn,
// and ps_close writes the trailer. Statements that change the graphics state or paint by
// themselves mostly end the open polyline first, so that earlier lines keep their settings and
// their place.
extern const DeviceDriver kPsDriver;

namespace {

// Writes one PostScript statement after ending the open polyline.
void ps_words(PlotContext* ctx, const char* text) {
  // The text has to end with a blank, since the next word follows it directly.
  qqpsline(ctx, 0, 0, kPathBreak);
  qqtbuf(ctx, text, static_cast<int>(std::strlen(text)));
}

// Text of the PostScript image dictionary, one item a line.
class PsLines {
 public:
  explicit PsLines(PlotContext* ctx) : ctx_(ctx) {}
  PsLines& put(const char* text) {
    qqtbuf(ctx_, text, static_cast<int>(std::strlen(text)));
    return *this;
  }
  PsLines& num(double v, int decimals) {
    char b[48];
    // One byte is held back from the conversion so that the blank always fits. to_chars writes a
    // decimal point whatever the locale, as PostScript requires.
    auto r = std::to_chars(b, b + sizeof b - 1, v, std::chars_format::fixed, decimals);
    *r.ptr++ = ' ';
    qqtbuf(ctx_, b, static_cast<int>(r.ptr - b));
    return *this;
  }
  PsLines& num(long long v) {
    char b[32];
    auto r = std::to_chars(b, b + sizeof b - 1, v);
    *r.ptr++ = ' ';
    qqtbuf(ctx_, b, static_cast<int>(r.ptr - b));
    return *this;
  }
  void end() { qqtbuf(ctx_, nullptr, -1); }

 private:
  PlotContext* ctx_;
};

// Returns null when memory runs out instead of throwing; ps_open turns that into code 53.
void* ps_create(PlotContext*) { return new (std::nothrow) PsWriter(); }

void ps_release(void* state) { delete static_cast<PsWriter*>(state); }

int ps_open(PlotContext* ctx) {
  if (!driver_state<PsWriter>(ctx, kPsDriver)) return 53;
  // The scale must be set before the head is written, because the bounding box and the background
  // are computed from it.
  ctx->device_scale = qqpsscale(ctx);
  ctx->colour_depth = 24;
  qqpsend(ctx, kPsHead);
  return 0;
}

void ps_close(PlotContext* ctx) { qqpsend(ctx, kPsTrailer); }

// A new page (not in EPS, which has one) begins with its own pen state and
// takes the current colour again.
void ps_new_page(PlotContext* ctx) {
  if (ctx->device_number == dev::kEps) return;
  with_page_state(ctx, qqpspage);
}

void ps_lines(PlotContext* ctx, const float* x, const float* y, int n) {
  draw_converted(ctx, CoordForm::kPaper, x, y, n, qqpsdraws);
}

void ps_line(PlotContext* ctx, float x, float y, int pen) {
  // Draws share the path of ps_lines; other pen codes go to qqpsline unchanged, which works
  // because kPathMove equals the move code of the pen.
  if (pen == kPenDraw) {
    draw_one(ctx, CoordForm::kPaper, x, y, qqpsdraws);
    return;
  }
  float dx, dy;
  qqdform(ctx, CoordForm::kPaper, x, y, &dx, &dy);
  qqpsline(ctx, dx, dy, pen);
}

void ps_colour(PlotContext* ctx, const DevColour& c) { qqpsclr(ctx, c.red, c.green, c.blue); }

int ps_fill(PlotContext* ctx, float* x, float* y, int n) {
  // Converts in place, so the caller's arrays hold paper coordinates afterwards.
  for (int i = 0; i < n; ++i) qqdform(ctx, CoordForm::kPaper, x[i], y[i], &x[i], &y[i]);
  qqpsfill(ctx, x, y, n);
  return kFillDone;
}

void ps_rect_fill(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t colour) {
  int ax, ay, bx, by;
  // Paper y runs upwards, so on an upright page the lower left corner comes from x1 and y2.
  // Turned, paper x comes from plot y, and the corners x1 y1 and x2 y2 already lie lower left and
  // upper right.
  qqdformi(ctx, CoordForm::kPaper, x1, y2, &ax, &ay);
  qqdformi(ctx, CoordForm::kPaper, x2, y1, &bx, &by);
  if (turned(ctx)) {
    qqdformi(ctx, CoordForm::kPaper, x1, y1, &ax, &ay);
    qqdformi(ctx, CoordForm::kPaper, x2, y2, &bx, &by);
  }
  const DevColour c = qqdevclr(ctx, colour);
  qqpsrect(ctx, ax, ay, bx, by, c.red, c.green, c.blue);
}

void ps_clip(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode, int) {
  const float k = ctx->device_scale;
  qqpsline(ctx, 0, 0, kPathBreak);
  // A PostScript clip can only narrow the one in force, so the old window is lifted first. For a
  // mode other than 0 that is the whole task.
  qqtbuf(ctx, "initclip ", 9);
  if (mode != 0) return;
  std::int32_t v[4];
  // On a page 2100 high the window 100 200 to 500 600 becomes 100 1900 500 1500 before scaling; on
  // a turned page x and y just change places.
  if (turned(ctx)) {
    v[0] = y1, v[1] = x1, v[2] = y2, v[3] = x2;
  } else {
    v[0] = x1, v[1] = ctx->page_height - y1, v[2] = x2, v[3] = ctx->page_height - y2;
  }
  char item[80];
  std::snprintf(item, sizeof item, "%d %d %d %d clp ", qqsatint(v[0] * k + 0.5), qqsatint(v[1] * k + 0.5),
                qqsatint(v[2] * k + 0.5), qqsatint(v[3] * k + 0.5));
  qqtbuf(ctx, item, static_cast<int>(std::strlen(item)));
}

// The sector operator of the prologue: centre, radii, angles and colour.
void ps_sector(PlotContext* ctx, float cx, float cy, int r1, int r2, float alpha, float beta,
               std::int32_t colour) {
  const float k = ctx->device_scale;
  const bool rotated = turned(ctx);
  // Centre and angles turn together: a turned page exchanges the coordinates and adds 90 degrees,
  // an upright one mirrors y. The sec procedure restores the graphics state, so its colour does
  // not stay in force.
  const std::int32_t v1 = qqnint(rotated ? cy * k : cx * k);
  const std::int32_t v2 = qqnint(rotated ? cx * k : (ctx->page_height - cy) * k);
  const float a1 = rotated ? alpha + 90 : alpha, a2 = rotated ? beta + 90 : beta;
  DevColour c = qqdevclr(ctx, colour % 256);
  char line[160];
  std::snprintf(line, sizeof line, "%d %d %d %d %.2f %.2f %d %d %d sec ", v1, v2, qqnint(r1 * k),
                qqnint(r2 * k), static_cast<double>(a1), static_cast<double>(a2), c.red, c.green, c.blue);
  qqpsline(ctx, 0, 0, kPathBreak);
  qqtbuf(ctx, line, static_cast<int>(std::strlen(line)));
}

void ps_miter_limit(PlotContext* ctx, float limit) {
  char text[48];
  std::snprintf(text, sizeof text, "%ld cm setmiterlimit ", std::lround(paper_miter_width(ctx) * limit));
  ps_words(ctx, text);
}

void ps_line_width(PlotContext* ctx, float width, bool own) {
  qqpswidth(ctx, paper_line_width(ctx, width, own));
  // Join 0 is the mitred join; its limit is worked out from a width, so it is written again after
  // each change of width.
  if (ctx->line_join == 0) ps_miter_limit(ctx, ctx->miter_limit);
}

void ps_line_cap(PlotContext* ctx, int cap) {
  char text[32];
  std::snprintf(text, sizeof text, "%d setlinecap ", cap);
  ps_words(ctx, text);
}

void ps_line_join(PlotContext* ctx, int join) {
  char text[32];
  std::snprintf(text, sizeof text, "%d setlinejoin ", join);
  ps_words(ctx, text);
}

// The page image as an image dictionary with its rows in hexadecimal.
void ps_page_image(PlotContext* ctx, const PageImage& p) {
  qqpsline(ctx, 0, 0, kPathBreak);
  const bool turn = turned(ctx);
  // Points per plot unit. The translate and scale below are written without cm, so the conversion
  // is done here: at device scale 2 an image 1000 wide is scaled to 283.465.
  const double c = 0.1417322835 * ctx->device_scale;
  const double ph = ctx->page_height;
  double px = c * p.left, py = c * (ph - p.lower);
  // On a turned page the axes are rotated by 90 degrees about this point, so the image's width
  // runs up the paper.
  if (turn) px = c * p.lower, py = c * p.left;
  PsLines ps(ctx);
  ps.put("/DeviceRGB setcolorspace ").end();
  ps.put("gsave ").num(px, 3).num(py, 3).put("translate ");
  if (turn) ps.put("90 rotate ");
  ps.num(c * p.width, 3).num(c * p.height, 3).put("scale ").end();
  ps.put("<< ").end();
  // Image type 4 leaves pixels of the mask colour unpainted, so white parts let the page show
  // through.
  const bool masked = (ctx->image_for_zbuffer && !ctx->colour_plot) || ctx->image_transparency != -1;
  if (masked) {
    ps.put("/ImageType 4 ").end();
    ps.put("/MaskColor [255 255 255] ").end();
  } else {
    ps.put("/ImageType 1 ").end();
  }
  ps.put("/Width ").num(p.w).end();
  ps.put("/Height ").num(p.h).end();
  ps.put("/BitsPerComponent 8 ").end();
  ps.put("/Decode [0 1 0 1 0 1] ").end();
  {
    char m[96];
    // The negative height puts the first row at the top, as the rows are sent from the top down.
    std::snprintf(m, sizeof m, "/ImageMatrix [%d 0 0 %d 0 %d] ", p.w, -p.h, p.h);
    ps.put(m).end();
  }
  // The samples are read from the file itself, so the digits must follow the image operator
  // directly.
  ps.put("/DataSource currentfile /ASCIIHexDecode filter ").end();
  ps.put(">> image ").end();
  // The rows as hexadecimal digits, each piece filling the rest of a line.
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Three bytes a pixel and two digits a byte: a row 100 pixels wide takes 300 bytes and 600
  // digits.
  std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(p.w));
  std::vector<char> hex(2 * row.size());
  for (int k = 0; k < p.h; ++k) {
    qqrget(ctx, row.data(), p.x0, p.y0 + k, p.w, 1, 1);
    for (std::size_t i = 0; i < row.size(); ++i) {
      hex[2 * i] = kHex[row[i] >> 4];
      hex[2 * i + 1] = kHex[row[i] & 15];
    }
    std::size_t done = 0;
    while (done < hex.size()) {
      // A line length outside 1 to 80 counts as 80. Pieces are cut to the room left: at position
      // 72 of 80, 8 digits are sent and the rest starts a new line.
      const int cap = ctx->line_length > 0 && ctx->line_length <= 80 ? ctx->line_length : 80;
      int room = cap - ctx->line_pos;
      if (room <= 0) {
        ps.end();
        room = cap;
      }
      const int take = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(room), hex.size() - done));
      qqtbuf(ctx, hex.data() + done, take);
      done += static_cast<std::size_t>(take);
    }
  }
  ps.end();
  // The > is the end mark of the hexadecimal filter; grestore undoes the translation, rotation and
  // scale.
  ps.put("> grestore ");
}

// The triangle as the prologue's " tri " procedure: six integers of the page.
void ps_flat_triangle(PlotContext* ctx, const float x[3], const float y[3], std::int32_t colour) {
  int px[3], py[3];
  qqdformin(ctx, CoordForm::kPaper, x, y, px, py, 3);
  // The tri procedure takes no colour of its own, so the current colour has to be set before it.
  qqdcolour(ctx, colour);
  qqpsline(ctx, 0, 0, kPathBreak);
  // Six numbers of at most 11 characters, each with its blank, and "tri ".
  std::array<char, 6 * 12 + 4> line{};
  std::size_t n = 0;
  const int v[6] = {px[0], py[0], px[1], py[1], px[2], py[2]};
  for (int k : v) {
    // Eleven characters hold even -2147483648, so the conversion cannot fail. The buffer has no
    // closing zero; its length is passed on.
    n = static_cast<std::size_t>(std::to_chars(line.data() + n, line.data() + n + 11, k).ptr - line.data());
    line[n++] = ' ';
  }
  std::memcpy(line.data() + n, "tri ", 4);
  qqtbuf(ctx, line.data(), static_cast<int>(n + 4));
}

}  // namespace

// Members not named are null, and the primitives test for that: with no palette entry qqdvlt does
// nothing. Without kCapRawColour colours arrive converted to red, green and blue, and without
// kCapScreen the plot file is opened before ps_open runs. The extern gives the constant external
// linkage, which ps.cpp needs.
extern const DeviceDriver kPsDriver = {
    .name = "postscript",
    .caps = kCapRecolour | kCapPaper | kCapPsFonts,
    .create = ps_create,
    .release = ps_release,
    .open = ps_open,
    .close = ps_close,
    .new_page = ps_new_page,
    .line = ps_line,
    .colour = ps_colour,
    .fill = ps_fill,
    .rect_fill = ps_rect_fill,
    .clip = ps_clip,
    .sector = ps_sector,
    .lines = ps_lines,
    .line_width = ps_line_width,
    .line_cap = ps_line_cap,
    .line_join = ps_line_join,
    .miter_limit = ps_miter_limit,
    .page_image = ps_page_image,
    // the page image is a memory raster while it is open
    .put_pixel_row = qqrputrw,
    .get_pixel_rows = qqrget,
    .put_pixel = qqrputpx,
    .get_pixel = qqrgetpx,
    .glyph_run = ps_glyph_run,
    .font_select = ps_font_select,
    .font_size = ps_font_size,
    .flat_triangle = ps_flat_triangle,
    .zbuffer_page_factor = 72.0f / 508.0f,  // device units of 1/508 inch to points
};

}  // namespace vk
