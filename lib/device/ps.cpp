// ps.cpp: the PostScript and EPS writer.
#include "device/ps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/context.h"
#include "core/strutil.h"
#include "device/devtable.h"
#include "device/driver_state.h"
#include "device/pathemit.h"
#include "device/pdf.h"
#include "device/plotfile.h"
#include "device/svg.h"
#include "platform/platform.h"
#include "device/psfont.h"
#include "velkor_version.h"

namespace vk {

// Turns plot output into PostScript text made of calls to the short procedures that the head of
// the file defines, so that 10 20 u 30 40 d p is one finished stroke. qqpsend with kPsHead has to
// run first: it writes those procedures and then makes the PsWriter of the context active, and
// until then qqpsline and qqpsdraws drop their points. Points gather in that PsWriter as rounded
// integers and come out through write_polyline. Colour, width and page changes end the open
// polyline first, because a stroke takes the settings in force at its p. The trailer closes the
// polyline and makes the writer inactive again.
extern const DeviceDriver kPsDriver;

namespace {

// The cm procedure below multiplies by the same number, so the two must stay equal. A length of
// 3900 units comes to about 552.8 points.
constexpr double kPsPoint = 0.1417322835;  // points per PostScript unit (72 / 508)

// The procedure set written into every PostScript file.
constexpr const char* kProcedures[] = {
    "/cm {0.1417322835 mul} def /rgb {255 div} def /lc 1 string def",
    "/u  { /y exch cm def /x exch cm def newpath  x y moveto } def",
    "/d  { /y exch cm def /x exch cm def x y lineto } def",
    "/p  { stroke } def",
    "/e { /b exch rgb def /g exch rgb def",
    " /r exch rgb def /v exch cm def /w exch cm def /y exch cm def",
    " /x exch cm def gsave r g b setrgbcolor newpath x y moveto",
    " w y lineto w v lineto x v lineto closepath fill grestore } def",
    "/f { /b exch rgb def /g exch rgb def",
    " /r exch rgb def r g b setrgbcolor } def",
    "/clp {/v exch cm def /w exch cm def /y exch cm def",
    " /x exch cm def newpath x y moveto",
    " w y lineto w v lineto x v lineto closepath clip } def",
    "/text { /c1 exch def /a exch def /y exch cm def /x exch cm def",
    " /Name exch def gsave x y moveto x y translate a rotate c1 0 gt",
    " { Name stringwidth 2 div neg exch 2 div neg exch rmoveto }",
    " {} ifelse Name show grestore } def /font { /h exch def",
    " /s exch def s findfont h scalefont setfont } def",
    "/font2 { /h2 exch def /h1 exch def /s exch def s findfont",
    " [h2 0 0 h1 0 0] makefont setfont } def",
    "/c { /a exch def /y exch cm def /x exch cm def /i exch def",
    " gsave x y moveto x y translate a rotate lc 0 i put lc",
    " stringwidth 2 div neg exch 2 div neg exch rmoveto lc show",
    " grestore } def",
    "/sec { /b exch rgb def /g exch rgb def /r exch rgb def",
    " /a2 exch def /a exch def /r2 exch cm def /r1 exch cm def",
    " /y exch cm def /x exch cm def gsave r g b setrgbcolor newpath",
    " x y r1 a a2 arc x y r2 a2 a arcn closepath fill grestore } def",
    "/tri { /y3 exch cm def /x3 exch cm def /y2 exch cm def",
    " /x2 exch cm def /y1 exch cm def /x1 exch cm def",
    " gsave newpath x1 y1 moveto",
    " x2 y2 lineto x3 y3 lineto closepath fill grestore } def",
    "/Reencsmalldict 12 dict def",
    "/ReEncodeSmall",
    "{ Reencsmalldict begin",
    "  /NewCodesAndNames exch def",
    "  /NewFontName exch def",
    "  /BaseFontName exch def",
    "  /BaseFontDict",
    "  BaseFontName findfont def",
    "  /NewFont BaseFontDict",
    "  maxlength dict def",
    "  BaseFontDict",
    "  { exch dup /FID ne",
    "    { dup /Encoding eq",
    "      { exch dup length array copy",
    "        NewFont 3 1 roll put",
    "      }",
    "      { exch NewFont 3 1 roll put",
    "      } ifelse",
    "      }",
    "      {pop pop} ifelse",
    "    } forall",
    "    NewFont",
    "    /FontName NewFontName put",
    "    NewCodesAndNames aload pop",
    "    NewCodesAndNames",
    "    length 2 idiv",
    "    { NewFont /Encoding get",
    "    3 1 roll put  } repeat",
    "    NewFontName NewFont",
    "    definefont pop end } def",
    " /GermanVec [ 8#177 /Adieresis",
    " 8#200 /Odieresis 8#201 /Udieresis 8#202 /adieresis",
    " 8#203 /odieresis 8#204 /udieresis 8#205 /germandbls",
    " 8#206 /Aring     8#207 /Oslash    8#210 /AE",
    " 8#211 /aring     8#212 /oslash    8#213 /ae",
    " 8#214 /Ntilde    8#215 /ntilde    8#216 /Ccedilla",
    " 8#217 /ccedilla  8#220 /Edieresis 8#221 /Idieresis",
    " 8#222 /edieresis 8#223 /idieresis 8#224 /Aacute",
    " 8#225 /Eacute    8#226 /Iacute    8#227 /Oacute",
    " 8#230 /Uacute    8#231 /aacute    8#232 /eacute",
    " 8#233 /iacute    8#234 /oacute    8#235 /uacute",
    " 8#236 /Agrave    8#237 /Egrave    8#240 /Igrave",
    " 8#241 /Ograve    8#242 /Ugrave    8#243 /agrave",
    " 8#244 /egrave    8#245 /igrave    8#246 /ograve",
    " 8#247 /ugrave      8#250 /Acircumflex 8#251 /Ecircumflex",
    " 8#252 /Icircumflex 8#253 /Ocircumflex 8#254 /Ucircumflex",
    " 8#255 /acircumflex 8#256 /ecircumflex 8#257 /icircumflex",
    " 8#260 /ocircumflex 8#261 /ucircumflex 8#262 /Atilde",
    " 8#263 /atilde 8#264 /Otilde 8#265 /otilde 8#266 /Yacute",
    " 8#267 /yacute 8#270 /ydieresis",
    " 8#271 /exclamdown 8#272 /questiondown ] def",
};
// Guards the table against a lost comma: two neighbouring string literals would silently join into
// one line and the count would drop.
static_assert(sizeof kProcedures / sizeof kProcedures[0] == 83);

// Null when there is no state for this driver; callers test for it and write nothing.
PsWriter* writer(PlotContext* ctx) { return driver_state<PsWriter>(ctx, kPsDriver); }

// A page wider than high is laid on the paper with a quarter turn, unless page_rotation is 2; a
// square page stays upright. Scale, bounding box, background and glyph positions all depend on
// this one answer and must agree.
bool turned(const PlotContext* ctx) { return ctx->page_width > ctx->page_height && ctx->page_rotation != 2; }

// The limits are applied before the cast, since converting a float outside the range of int is
// undefined. A half is added and the fraction cut: 12.4 gives 12 and 12.5 gives 13.
int round_unit(float v) {
  // Written as a negated comparison so that NaN lands here too; it becomes 0, other values the
  // lower limit.
  if (!(v > -2.0e9f)) return v != v ? 0 : -2000000000;
  if (v > 2.0e9f) return 2000000000;
  return static_cast<int>(v + 0.5f);
}

// Texts given to words carry their own trailing blank, which keeps the next word apart from them.
void words(PlotContext* ctx, const OpText& t) { qqtbuf(ctx, t.data(), t.size()); }
void words(PlotContext* ctx, const char* s) { qqtbuf(ctx, s, static_cast<int>(std::strlen(s))); }
// A null text with length -1 asks qqtbuf to end the current line.
void end_line(PlotContext* ctx) { qqtbuf(ctx, nullptr, -1); }

// A number right-aligned in a field of width characters.
void padded(OpText& t, const OpText& number, int width) {
  // A number as wide as the field or wider is written whole, without padding; 150 in a field of 5
  // gets two blanks in front.
  for (int i = number.size(); i < width; ++i) t.put(' ');
  t.put(number.data(), number.size());
}

// A number and its blank as one word of the line.
void int_word(LineWords& line, std::int32_t v) {
  // The digits are written in place and then claimed together with the blank, so 250 takes 4
  // characters.
  char* o = line.at();
  const int k = qqputint(o, v);
  o[k] = ' ';
  line.take(k + 1);
}

void op_word(LineWords& line, char op) {
  char* o = line.at();
  o[0] = op;
  o[1] = ' ';
  line.take(2);
}

// "x y u" for the first point, "x y d" for the others, then "p".
void write_polyline(PlotContext* ctx, const std::int32_t* px, const std::int32_t* py, int n) {
  // PathPoints calls its writer even when nothing is collected, so an empty part is normal here. A
  // single point left by a move gives x y u p, which strokes nothing.
  if (n <= 0) return;
  // The first two x values are copied because a dot changes them, while the arrays belong to the
  // collector, which still takes its last point from them afterwards.
  std::int32_t x0 = px[0];
  std::int32_t x1 = n > 1 ? px[1] : 0;
  // A dot (two equal points) is written 4 units wide.
  if (n == 2 && px[0] == px[1] && py[0] == py[1]) {
    // A dot at 100 50 becomes 98 50 u 102 50 d p. It reaches this place because PathPoints keeps a
    // repeated point when it is the first line of a part.
    x0 -= 2;
    x1 += 2;
  }
  LineWords line(ctx);
  for (int i = 0; i < n; ++i) {
    int_word(line, i == 0 ? x0 : (i == 1 ? x1 : px[i]));
    int_word(line, py[i]);
    op_word(line, i == 0 ? 'u' : 'd');
  }
  op_word(line, 'p');
}

}  // namespace

// Takes the smaller of the two ratios of paper area to page, so the page fits both ways; a turned
// page is compared with its sides exchanged. With the default area a page of 2100 by 2970 gives
// min(1.857, 1.886) = 1.857, and 2970 by 2100 gives the same.
float qqpsscale(const PlotContext* ctx) {
  const float a = ctx->hw_page_set ? 2.0f * ctx->hw_page[0] : 3900.0f;
  const float b = ctx->hw_page_set ? 2.0f * ctx->hw_page[1] : 5600.0f;
  // A page size of zero or less counts as 1, which keeps the divisions below defined.
  const float w = static_cast<float>(ctx->page_width > 0 ? ctx->page_width : 1);
  const float h = static_cast<float>(ctx->page_height > 0 ? ctx->page_height : 1);
  float s = turned(ctx) ? std::min(a / h, b / w) : std::min(a / w, b / h);
  // In mode 0 the nominal scale is an upper limit, so a page is shrunk to fit but not enlarged:
  // 1000 by 1000 would allow 3.9 and gets 2 when both factors are 1. Other modes fill the area.
  if (ctx->scale_mode == 0) s = std::min(s, 2.0f * ctx->units_factor * ctx->scale_factor);
  return s;
}

void qqpsend(PlotContext* ctx, PsPart part) {
  PsWriter* w = writer(ctx);
  if (!w) return;
  const PsFontSettings& fs = ps_fonts_in_force(ctx);
  const int device = ctx->device_number;
  const bool eps = device == dev::kEps;
  const bool single = fs.ps_page_mode == 1;
  if (part == kPsTrailer) {
    // The last polyline has to be stroked before showpage, or it would miss the page. Lines that
    // come later are dropped.
    qqpsline(ctx, 0, 0, kPathFinish);
    // showpage resets the graphics state; the gsave and grestore around it bring the state back,
    // except in single page mode.
    words(ctx, single ? "showpage " : "gsave showpage grestore ");
    // This condition must match the one that writes the (atend) comment in the head, which
    // promises the page count given here. The comments need lines of their own, hence the end_line
    // calls around them.
    if (!single && !eps) {
      OpText t;
      end_line(ctx);
      words(ctx, "%%Trailer ");
      end_line(ctx);
      t.put("%%Pages: ").num(ctx->page_count).put(' ');
      words(ctx, t);
      end_line(ctx);
      words(ctx, "%%EOF ");
    }
    return;
  }

  std::FILE* f = ctx->plot_file;
  // Returns ahead of the kPathStart at the end, so a head that was not written does not make the
  // writer active.
  if (!f) return;
  const bool turn = turned(ctx);
  const double s = ctx->device_scale;
  const double hs = ctx->hw_scale_factor > 0 ? ctx->hw_scale_factor : 1.0;
  const double W = ctx->page_width, H = ctx->page_height;
  // The default origin of 150 and 200 units lies 7.5 mm and 10 mm from the corner of the sheet.
  const double ox = ctx->hw_origin_set ? 2.0 * ctx->hw_origin[0] : 150.0;
  const double oy = ctx->hw_origin_set ? 2.0 * ctx->hw_origin[1] : 200.0;
  auto line = [&](const OpText& t) {
    std::fwrite(t.data(), 1, static_cast<std::size_t>(t.size()), f);
    std::fputc('\n', f);
  };
  auto text = [&](const char* s) {
    std::fputs(s, f);
    std::fputc('\n', f);
  };
  OpText t;
  text(eps ? "%!PS-Adobe-3.0 EPSF-3.0" : "%!PS-Adobe-2.0");
  const double ext_x = (turn ? H : W) * s * hs, ext_y = (turn ? W : H) * s * hs;
  // The lower corner is cut down and the upper one cut after adding 1, so the box encloses the
  // drawing. With the default origin and an extent of 3900 by 5600 units it reads 21 28 575 823.
  t.put("%%BoundingBox:  ").num(static_cast<std::int64_t>(ox * kPsPoint)).put(' ');
  t.num(static_cast<std::int64_t>(oy * kPsPoint)).put(' ');
  t.num(static_cast<std::int64_t>((ext_x + ox) * kPsPoint + 1)).put(' ');
  t.num(static_cast<std::int64_t>((ext_y + oy) * kPsPoint + 1));
  line(t);
  t.clear();
  t.put("%%Creator: VELKOR  " VELKOR_VERSION_MAJOR_MINOR " ").put(turn ? 'L' : 'P');
  line(t);
  const platform::LocalTime now = platform::local_time();
  t.clear();
  t.put("%%CreationDate: ").zero(now.day, 2).put('.').zero(now.month, 2).put('.').zero(now.year, 4);
  t.put(" , ").zero(now.hour, 2).put(':').zero(now.minute, 2).put(':').zero(now.second, 2);
  line(t);
  if (fs.ps_info_set) {
    // The caller's line stays one comment line: line breaks are dropped and
    // a line that is not a comment already is made one.
    if (fs.ps_info.empty() || fs.ps_info[0] != '%') std::fputc('%', f);
    // The test is made on the unsigned value, so bytes of 128 and more are kept where char is
    // signed; tabs and other control characters go with the line breaks.
    for (char c : fs.ps_info)
      if (static_cast<unsigned char>(c) >= 32) std::fputc(c, f);
    std::fputc('\n', f);
  }
  // The number of pages is not known yet, so the comment defers it to the trailer.
  if (!eps && !single) text("%%Pages: (atend)");
  text("%%EndComments");
  // In single page mode the page begins before the procedures and gets its line cap and join here,
  // which is why they are left out after the background.
  if (single) {
    text("%%Page: 1 1");
    text("2 setlinecap 2 setlinejoin");
  } else {
    text("%%BeginProlog");
  }
  for (const char* p : kProcedures) text(p);
  // initgraphics would undo the placement made by a document that embeds an EPS file, so EPS goes
  // without it, and its prologue ends only after the scale line below.
  if (!single && !eps) {
    text("%%EndProlog");
    text("%%Page: 1 1");
    text("initgraphics");
  }
  // Moves the origin and applies the hardware scale; what follows, the background included, is
  // measured from there. The default origin with scale 1 gives "  150 cm   200 cm translate
  // 1.000000  1.000000 scale".
  t.clear();
  OpText n;
  n.num(static_cast<std::int64_t>(ox));
  padded(t, n, 5);
  t.put(" cm ");
  n.clear();
  n.num(static_cast<std::int64_t>(oy));
  padded(t, n, 5);
  // The origin of hworig is written "%5d cm %5d cm translate %10.6f...",
  // one blank more before the scale factors than the default origin.
  t.put(ctx->hw_origin_set ? " cm translate " : " cm translate");
  for (int i = 0; i < 2; ++i) {
    n.clear();
    n.fix(hs, 6);
    padded(t, n, 10);
  }
  t.put(" scale");
  line(t);
  if (!single && eps) {
    text("%%EndProlog");
    text("%%Page: 1 1");
  }
  const bool dark = device == dev::kPscl || device == dev::kEps || device == dev::kPs;
  // These devices start on black unless the background is reversed; the rectangle covers the page
  // in device units. Turned, the page height runs along the paper's x axis, so the two extents
  // change places.
  if (dark && ctx->background_mode != kBackgroundReversed) {
    const std::int64_t hh = static_cast<std::int64_t>(H * s + 0.5), ww = static_cast<std::int64_t>(W * s + 0.5);
    t.clear();
    if (turn) t.put("0 0 ").num(hh).put(' ').num(ww).put(" 0 0 0 e ");
    else t.put("0 ").num(hh).put(' ').num(ww).put(" 0 0 0 0 e ");
    line(t);
  } else if (!eps) {
    text("erasepage");
  }
  if (!single) text("2 setlinecap 2 setlinejoin");
  // Empties the collector and makes the writer active. It comes last because lines must not
  // precede the head.
  qqpsline(ctx, 0, 0, kPathStart);
}

// Break and finish both write what is collected, but break remembers the end point, so a line can
// go on after a colour or width change. A code not named here, kPathWidth for example, acts as a
// move.
void qqpsline(PlotContext* ctx, float x, float y, int op) {
  PsWriter* w = writer(ctx);
  if (!w) return;
  if (op == kPathStart) {
    w->line.reset();
    w->active = true;
    return;
  }
  if (!w->active) return;
  auto write = [ctx](const std::int32_t* px, const std::int32_t* py, int n) { write_polyline(ctx, px, py, n); };
  if (op == kPathDraw) {
    qqpsdraws(ctx, &x, &y, 1);
  } else if (op == kPathFinish) {
    w->line.close(write);
    w->active = false;
  } else if (op == kPathBreak) {
    w->line.end(write);
  } else {
    w->line.move(round_unit(x), round_unit(y), write);
  }
}

void qqpsdraws(PlotContext* ctx, const float* x, const float* y, int n) {
  PsWriter* w = writer(ctx);
  if (!w || !w->active) return;
  auto write = [ctx](const std::int32_t* px, const std::int32_t* py, int k) { write_polyline(ctx, px, py, k); };
  // Repeats are judged after rounding: 10.1 and 10.3 both become 10, and the second point is
  // dropped if the other coordinate agrees too. Long lines leave in parts of 100 points.
  for (int i = 0; i < n; ++i) w->line.draw(round_unit(x[i]), round_unit(y[i]), true, write);
}

void qqpsclr(PlotContext* ctx, int red, int green, int blue) {
  // What is collected so far must be stroked in the old colour.
  qqpsline(ctx, 0, 0, kPathBreak);
  OpText t;
  t.num(red).put(' ').num(green).put(' ').num(blue).put(" f ");
  words(ctx, t);
}

void qqpsfill(PlotContext* ctx, const float* x, const float* y, int n) {
  if (n < 1) return;
  // Runs one step past the last point to write the first one again, so a triangle gives four
  // points before eofill. The test for n above is needed because point 0 is read.
  for (int i = 0; i <= n; ++i) {
    const int k = i < n ? i : 0;
    OpText t;
    qqpathpt(t, kPsPath, round_unit(x[k]), round_unit(y[k]), i == 0);
    words(ctx, t);
  }
  words(ctx, "eofill ");
}

void qqpsrect(PlotContext* ctx, int x1, int y1, int x2, int y2, int red, int green, int blue) {
  // A rectangle without width or height is widened to 4 units: x1 = x2 = 100 becomes 98 to 102.
  // The e procedure saves and restores the graphics state, so the current colour survives.
  if (x1 == x2) x1 -= 2, x2 += 2;
  if (y1 == y2) y1 -= 2, y2 += 2;
  OpText t;
  t.num(x1).put(' ').num(y1).put(' ').num(x2).put(' ').num(y2).put(' ');
  t.num(red).put(' ').num(green).put(' ').num(blue).put(" e ");
  words(ctx, t);
}

void qqpswidth(PlotContext* ctx, float width) {
  qqpsline(ctx, 0, 0, kPathBreak);
  OpText t;
  t.fix(width, 2).put(" cm setlinewidth ");
  words(ctx, t);
}

void qqpspage(PlotContext* ctx) {
  const int device = ctx->device_number;
  if (device == dev::kEps) return;
  // Without the break the lines still collected would land on the new page.
  qqpsline(ctx, 0, 0, kPathBreak);
  // copypage prints the page and keeps the graphics state, so the origin and scale from the head
  // stay in force. The old picture is then covered by black or removed with erasepage.
  words(ctx, "copypage ");
  end_line(ctx);
  OpText t;
  t.put("%%Page: 1 ").num(ctx->page_count).put(' ');
  words(ctx, t);
  end_line(ctx);
  if ((device == dev::kPscl || device == dev::kPs) && ctx->background_mode != kBackgroundReversed) {
    const float s = ctx->device_scale;
    int x1, y1, x2, y2;
    if (turned(ctx)) {
      x1 = 0, y1 = 0, x2 = round_unit(ctx->page_height * s), y2 = round_unit(ctx->page_width * s);
    } else {
      x1 = 0, y1 = 0, x2 = round_unit(ctx->page_width * s), y2 = round_unit(ctx->page_height * s);
    }
    qqpsrect(ctx, x1, y1, x2, y2, 0, 0, 0);
  } else {
    words(ctx, "erasepage ");
    end_line(ctx);
  }
  // The sign of line_width is ignored and the width is at least 5 units: with a units factor of 1,
  // line_width 1 gives 2 and is raised to 5, line_width 4 gives 8.
  std::int64_t width = static_cast<std::int64_t>(2.0f * std::fabs(static_cast<float>(ctx->line_width)) * ctx->units_factor);
  if (width < 5) width = 5;
  t.clear();
  t.num(ctx->line_cap).put(" setlinecap ").num(ctx->line_join).put(" setlinejoin ").num(width).put(" cm setlinewidth");
  words(ctx, t);
  end_line(ctx);
}

void qqpsglyph(PlotContext* ctx, const GlyphRun& run, int i) {
  const bool pdf = ctx->device_number == dev::kPdf;
  int code = run.codes[i];
  float x = run.x[i], y = run.y[i];
  const float w = run.width[i];
  float along, up = run.raise;
  // PDF places a glyph by its left edge, the c procedure by its centre. In a cell of 40 a glyph 30
  // wide is moved by 5 for PDF and by 20 for PostScript; without a cell, by 0 and 15.
  if (pdf) {
    // The polyline waiting in the pen layer must reach the file before the text.
    qqpenflush(ctx);
    along = run.cell > 0 ? (run.cell - w) / 2 : 0.0f;
  } else {
    along = (run.cell > 0 ? run.cell : w) / 2;
  }
  // Plot y runs downwards, so the sine is subtracted in y. At angle 0 the raise lowers y; at 90
  // degrees it lowers x, and the advance lowers y.
  x += along * run.cos_a - up * run.sin_a;
  y += -along * run.sin_a - up * run.cos_a;
  float px, py, rot;
  // Paper y runs upwards, so y is mirrored on an upright page. On a turned page x and y change
  // places, which amounts to 90 degrees more of rotation.
  if (!turned(ctx)) {
    px = x, py = ctx->page_height - y, rot = run.angle;
  } else {
    px = y, py = x, rot = run.angle + 90;
  }
  const float s = ctx->device_scale;
  if (!pdf) {
    // The c procedure puts the code into a one-byte string.
    if (code < 0 || code > 255) code = ' ';
    OpText t;
    t.num(code).put(' ').num(std::lround(s * px)).put(' ').num(std::lround(s * py)).put(' ');
    t.num(std::lround(rot)).put(" c ");
    words(ctx, t);
    return;
  }
  const PsFontSettings& fs = ps_fonts_in_force(ctx);
  const double r = rot * 3.14159265358979 / 180.0;
  // The matrix keeps the unrounded angle, then come the position in device units and the character
  // width, 1 when it is not positive.
  const float m[7] = {static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r)),
                      static_cast<float>(-std::sin(r)), static_cast<float>(std::cos(r)),
                      px * s, py * s, run.char_width > 0 ? run.char_width : 1.0f};
  const int height = fs.ps_font_height > 0 ? fs.ps_font_height : 683;
  // Scales the text height by 1000 over the font's letter height, in tenths of a device unit:
  // height 36 at scale 2 with 683 gives 1054.
  const int size = static_cast<int>(0.5f + run.height * s * 10.0f * 1000.0f / height);
  const int irot = static_cast<int>(std::lround(rot));
  // Angles equal to 0 or 90 after whole turns are passed as exactly 0 or 90, so -270 and 450 both
  // become 90; others go on as rounded, -45 as -45.
  qqpdftxt(ctx, code, m, (irot % 360 + 360) % 360 == 0 ? 0 : ((irot % 360 + 360) % 360 == 90 ? 90 : irot), run.font, size);
}

}  // namespace vk
