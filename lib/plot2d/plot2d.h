// plot2d.h: the axis layer's internal operations: scaling and conversion of
// user coordinates, the clip window of an axis system, automatic scaling,
// axis drawing with ticks, labels and names, label texts, curves, splines
// and the ellipse worker. The public routines are declared in velorc.h.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"
#include "core/kernel.h"
#include "pen/pen_fields.h"

namespace vk {

struct PlotContext;

// Limits of the loops over ticks, labels, months and curve samples: a huge
// axis or a tiny step ends in a warning, never in an endless loop.
constexpr int kMaxTicks = 20000;
// Tick counts from the origin beyond this are refused (the positions of
// ticks so far away are not held in double precision).
constexpr double kFarTicks = 1e15;
constexpr int kMaxLabels = 2000;


// Scaling and conversion.
void qqsetscl(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye,
              float yor, float ystep);
void qqu2plot(PlotContext* ctx, float x, float y, float* px, float* py);
// The same for n points at once.
void qqu2plotn(PlotContext* ctx, const float* x, const float* y, float* px, float* py, int n);
void qqpos2pt(PlotContext* ctx, float x, float y, float* px, float* py);
// Reflection coefficient of the impedance (admittance on an admittance
// chart) xr + i xi; the poles give (-1, 0) and (1, 0).
void qqrefco(const PlotContext* ctx, float xr, float xi, float* u, float* v);
// A radius in user units as plot units in polar and Smith systems; 0 in others.
std::int32_t qqradius(PlotContext* ctx, float r);
void qqclpwin(PlotContext* ctx, int width, int height);
// Size of the coloured rectangles of colour-coded plots: nx by ny of them
// (2 or more each) on axes of lx by ly plot units.
void qqcellsz(PlotContext* ctx, std::int32_t* sx, std::int32_t* sy, int nx, int ny, int lx, int ly);
int qqisnan(const PlotContext* ctx, float v);

// graf and its helpers.
void qqautscl(PlotContext* ctx, float* a, float* e, float* or_, float* step, int axis);
int qqaxschk(PlotContext* ctx, float a, float e, float or_, float step, int length, int px, int py);
void qqaxside(PlotContext* ctx, int side, int phase);
int qqaxroom(PlotContext* ctx, int side);
void qqaxmarg(PlotContext* ctx);
void qqaxsbgd(PlotContext* ctx);

// The colour of one part of an axis (line, ticks, labels, name) for the
// duration of a scope; -1 keeps the current colour.
class PartColour {
 public:
  PartColour(PlotContext* ctx, std::int32_t colour);
  ~PartColour();
  PartColour(const PartColour&) = delete;
  PartColour& operator=(const PartColour&) = delete;

 private:
  PlotContext* ctx_;
  std::int32_t kept_;
};

// Axis drawing.
void qqaxdraw(PlotContext* ctx, float a, float e, float or_, float step, int length, const char* name,
              int side, int x, int y, int log, int axis);
void qqticks(PlotContext* ctx, float a, float e, float or_, float step, int length, int minor,
             int major, int count, int x, int y, int log, int tick_pos, int axis);
void qqtick(PlotContext* ctx, int x1, int y1, int x2, int y2);
// The tick steps of an axis (settings index i): the step between ticks, the
// ticks per label step, the decade mode of logarithmic axes and the counts
// of ticks below and above the origin. false, with a warning when the
// counts pass the tick limits, when no ticks can be drawn.
struct TickSteps {
  double big;        // label step, or 1 decade
  int per_label;     // ticks per label step
  double tick;       // big / per_label
  bool decades;      // minor ticks at 2 .. 9 of every decade
  long long below, above;
};
bool tick_steps(PlotContext* ctx, float a, float e, float or_, float step, int count, int log, int i,
                TickSteps* t);
// The ticks of a date axis stepped by months (date_step set): the major
// ticks at each step from or_ to e, then the minor ticks of ticmod. Minor
// date ticks start where the major ones do.
struct DateTick {
  double value;
  bool major;
};
std::vector<DateTick> date_ticks(PlotContext* ctx, float a, float e, float or_, int i, const TickSteps& t);
int qqticdir(PlotContext* ctx, int side, int tick_pos);
int qqaxlabs(PlotContext* ctx, float a, float e, float or_, float step, int length, int side, int x,
             int y, int log, int axis);
void qqaxname(PlotContext* ctx, const char* name, int length, int side, int x, int y, int extent,
              int axis);
int qqlabwid(PlotContext* ctx, float e, float or_, float step, int axis);
void qqlabsel(int n, int mode, int* first, int* last, int* stride);
void qqaxswap(PlotContext* ctx, int a1, int a2);
// Number of label steps from or_ to e, capped at kMaxLabels (with warning).
int qqlabcnt(PlotContext* ctx, float e, float or_, float step);

// Label texts.
void qqlabstr(PlotContext* ctx, float value, int index, int log, int axis, char* text, int size);
int qqexplab(PlotContext* ctx, float value, int digits, char* text, int size, int style);
void qqdatlab(PlotContext* ctx, int day, int month, int year, int axis, char* text, int size);
void qqdatjn(const char* p1, int len1, const char* p2, int len2, const char* p3, int len3,
             char separator, char* text, int size);
float qqdatstp(PlotContext* ctx, float start, float end, float* days, int k, int kind);
int qqmonstp(PlotContext* ctx, float from, float to, int kind);

// Date helpers (day numbers counted from the base date of basdat).
void qqday2dat(PlotContext* ctx, std::int32_t n, int* day, int* month, int* year);
std::int32_t qqdat2day(PlotContext* ctx, int day, int month, int year);
int qqweekday(PlotContext* ctx, std::int32_t n);  // 1 Monday .. 7 Sunday

// Curves.
void qqchkpts(PlotContext* ctx, const float* x, const float* y, int n);
int qqlogchk(PlotContext* ctx, const float* v, int n, int axis);
int qqlogck2(PlotContext* ctx, const float* x, const float* y, int n);
int qqcrvgap(const PlotContext* ctx, float x1, float x0, float y1, float y0);
void qqcrvpol(PlotContext* ctx, const float* x, const float* y, int n);
// Records the attributes in force for legend line n (curves, bar groups,
// pie segments and shaded areas count their own numbers from 1): the line
// style and dashes, width, copies, colour, symbol and, while entry_fill is
// set, the shading pattern. Nothing is recorded once legpat has defined
// lines; numbers above 80 only raise the count of recorded curves.
void qqlegrec(PlotContext* ctx, int n);

// The colour and line style that the attribute cycle gives one curve
// (chncrv), kept to be given back once the curve is drawn.
struct CurveCycle {
  std::int32_t colour, style, dash_count;
  std::int32_t dash[kDashEntries];
  int change;
};
// Puts the cycle's colour and style in force and makes a pending legend record.
void curve_cycle_apply(PlotContext* ctx, CurveCycle* kept);
// Gives the colour and style back and advances the cycle.
void curve_cycle_restore(PlotContext* ctx, const CurveCycle& kept);

// Splines.
void qqcrvspl(PlotContext* ctx, const float* x, const float* y, int n);
void qqknots(const float* tau, int n, int k, float* t);
int qqbspcoe(const float* tau, const float* g, const float* t, int n, int k, float* q, float* c);
float qqbspval(const float* t, const float* c, int n, int k, float x, int d, int* hint);
int qqbandlu(float* q, int rows, int n, int below, int above);
void qqbandsol(const float* q, int rows, int n, int below, int above, float* b);
int qqknotidx(const float* t, int count, float x, int* left, int hint);

// The vector logo with its square's upper-left corner at (x, y) (before the
// page shift), size plot units wide, letters in fg, the square in bg (0:
// neither filled nor outlined), turned by angle degrees about its centre.
void qqlogodr(PlotContext* ctx, float x, float y, std::int32_t fg, std::int32_t bg, int size, int fill, float angle);

// Rectangles in plot coordinates (y already flipped for the page origin):
// the filled rectangle of recfll with the current colour set again, and
// the rounded rectangle of rndrec (y not yet flipped).
void qqrecfll(PlotContext* ctx, float x, float y, float w, float h, std::int32_t colour);
void qqrndrec(PlotContext* ctx, int x, int y, int w, int h, int iopt);

// One arrow from the tail (x1, y1) to the tip (x2, y2) in plot coordinates:
// style -1 an open head, 0..9999 a numbered style (callers check the range);
// size_mode 0 head lengths in plot units, 1 scaled by 1 % of the arrow's
// length, 2 no shaft and, for style -1, the symbol size as head length.
void qqarrow(PlotContext* ctx, float x1, float y1, float x2, float y2, int style, int size_mode, int no_shaft);

// The z-colour scale of colour-coded plots and the colour bar.
void qqzscale(PlotContext* ctx, float za, float ze);
std::int32_t qqzcolor(PlotContext* ctx, float z);
int qqchkpt(PlotContext* ctx, float x, float y);
void qqclrpnt(PlotContext* ctx, float x, float y, float z, int w, int h);
void qqclrrec(PlotContext* ctx, float x1, float y1, float x2, float y2, float z);
void qqbarrng(PlotContext* ctx, float* za, float* ze, float* zor, int mode);
void qqclrbar(PlotContext* ctx, float za, float ze, float zor, float zstep, int len, int logz, int horizontal,
              const char* name, int side, int x, int y);
// Where graf3 puts the colour bar: its lower-left corner, orientation and
// the side of its axis (1 left or top).
void qqbarpos(PlotContext* ctx, int* x, int* y, int* horizontal, int* side);

// Circles and ellipses.
void qqellarc(PlotContext* ctx, int xm, int ym, int a, int b, float alpha, float beta, float theta,
              int dashed, int pie);

}  // namespace vk
