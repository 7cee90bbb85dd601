// queries.cpp: the get* routines that read back the plot settings: text,
// axes, labels, lines, patterns, the colour bar and colour-coded plots.
// Each reads the field that its setting routine wrote and changes nothing.
#include <cstdint>
#include <cstring>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "velorc.h"

namespace vk {
namespace {

// The position is the alphabet number minus one: getalf turns 3 into entry 2, "MATHEMATIC".
// Changing the order changes what it reports.
constexpr const char* kAlphabetNames[] = {"STANDARD", "GREEK", "MATHEMATIC", "ITALIC", "SCRIPT", "RUSSIAN"};
// Indexed directly by the label_kind code, so entry k must stay the name of code k, from
// kLabelNone to kLabelXExp. SECONDS, the longest name, just fills the seven characters that getlab
// passes as its limit.
constexpr const char* kLabelNames[] = {"NONE", "FLOAT", "EXP",  "LOG",   "CLOG",    "ELOG",
                                       "MAP",  "DMAP",  "LMAP", "TIME",  "HOUR",    "SECONDS",
                                       "MYLAB", "FEXP", "DATE", "MAPN",  "XEXP"};

// Hands out the x, y and z entries of a per-axis field, which must hold at least three. A null
// target is skipped, so a caller can ask for one axis alone.
template <class T>
void put3(const T* field, T* x, T* y, T* z) {
  if (x) *x = field[0];
  if (y) *y = field[1];
  if (z) *z = field[2];
}

// Takes values where put3 takes an array, because its callers pair separate fields or pass a y
// that was converted first. Null targets are skipped here too.
void put2(std::int32_t a, std::int32_t b, int* x, int* y) {
  if (x) *x = a;
  if (y) *y = b;
}

// One character as a string in a context buffer; " " for none.
const char* one_char(char* buffer, char c) {
  // A zero byte stands for an unset character. Copied as it is, it would give an empty string; the
  // blank keeps the result one character long.
  buffer[0] = c != '\0' ? c : ' ';
  buffer[1] = '\0';
  return buffer;
}

}  // namespace
}  // namespace vk

using namespace vk;

extern "C" {

// Without a context the result is a null pointer, unlike getmix and getshf, which give a blank.
// Otherwise it points into the constant table and must not be freed.
const char* getalf(void) {
  PlotContext* ctx = qqgetctx(1, 3, "getalf");
  if (!ctx) return nullptr;
  const int k = ctx->base_alphabet;
  // A number outside 1 to 6 is reported as STANDARD, which also keeps the index inside the table.
  return k >= 1 && k <= 6 ? kAlphabetNames[k - 1] : kAlphabetNames[0];
}

// As in the other integer queries, 0 is also the answer when there is no context, so a caller
// cannot tell that case from a setting of 0.
int getang(void) {
  PlotContext* ctx = qqgetctx(1, 3, "getang");
  return ctx ? ctx->text_angle : 0;
}

int getaxc(void) {
  PlotContext* ctx = qqgetctx(1, 3, "getaxc");
  return ctx ? ctx->axis_centred : 0;
}

int getcen(void) {
  PlotContext* ctx = qqgetctx(1, 3, "getcen");
  return ctx ? ctx->title_justify : 0;
}

void getclp(int* nx, int* ny, int* nw, int* nh) {
  PlotContext* ctx = qqgetctx(1, 3, "getclp");
  if (!ctx) return;
  // The window was stored with its top edge flipped; the caller gave that edge.
  if (nx) *nx = ctx->clip_x1;
  if (ny) *ny = qqyflip(ctx, ctx->clip_y1);
  // Both corners belong to the window, hence the 1: edges 100 and 299 give a width of 200.
  if (nw) *nw = ctx->clip_x2 - ctx->clip_x1 + 1;
  if (nh) *nh = ctx->clip_y2 - ctx->clip_y1 + 1;
}

int getclr(void) {
  PlotContext* ctx = qqgetctx(1, 3, "getclr");
  return ctx ? ctx->current_colour : 0;
}

// Without a context the targets are not written, here and in the other queries with pointer
// results. A caller that goes on regardless should set them beforehand.
void getdig(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqgetctx(1, 3, "getdig");
  if (ctx) put3<std::int32_t>(ctx->label_digits, nx, ny, nz);
}

int getgrc(void) {
  PlotContext* ctx = qqgetctx(1, 3, "getgrc");
  return ctx ? ctx->grace_margin : 0;
}

// Gives start, end, first label and label step of one axis, chosen by the first letter of copt. On
// a logarithmic x or y axis the start and end are exponents, as qqsetscl stores them: an axis from
// 10 to 1000 gives 1 and 3.
void getgrf(float* a, float* e, float* orig, float* step, const char* copt) {
  PlotContext* ctx = qqgetctx(2, 3, "getgrf");
  if (!ctx) return;
  // A null copt becomes a zero character, matches no axis and ends in the warning branch below.
  const char c = copt ? qqupper(copt[0]) : '\0';
  const float* v = nullptr;
  const float x[4] = {ctx->x_start, ctx->x_end, ctx->x_label_origin, ctx->x_label_step};
  const float y[4] = {ctx->y_start, ctx->y_end, ctx->y_label_origin, ctx->y_label_step};
  const float z[4] = {ctx->z_start, ctx->z_end, ctx->z_label_origin, ctx->z_label_step};
  if (c == 'X') {
    v = x;
  } else if (c == 'Y') {
    v = y;
  } else if (c == 'Z') {
    // The z scaling is handed out only from level 3 on. Below that the warning carries the current
    // level and the targets stay as they were.
    if (ctx->level < 3) {
      qqwarni(ctx, 3, ctx->level);
      return;
    }
    v = z;
  } else {
    // The warning gets an empty string in place of a null pointer.
    qqwarns(ctx, 2, copt ? copt : "");
    return;
  }
  if (a) *a = v[0];
  if (e) *e = v[1];
  if (orig) *orig = v[2];
  if (step) *step = v[3];
}

int gethgt(void) {
  PlotContext* ctx = qqgetctx(1, 3, "gethgt");
  return ctx ? ctx->text_height : 0;
}

int gethnm(void) {
  PlotContext* ctx = qqgetctx(1, 3, "gethnm");
  return ctx ? ctx->name_height : 0;
}

// Each name (at most seven characters) into a buffer of at least eight.
void getlab(char* cx, char* cy, char* cz) {
  PlotContext* ctx = qqgetctx(1, 3, "getlab");
  if (!ctx) return;
  // The order must match label_kind, where 0 is x, 1 is y and 2 is z.
  char* out[3] = {cx, cy, cz};
  for (int i = 0; i < 3; ++i) {
    if (!out[i]) continue;
    const int k = ctx->label_kind[i];
    // A code outside the table is reported as NONE instead of being used as an index.
    qqstrcpy(out[i], k >= kLabelNone && k <= kLabelXExp ? kLabelNames[k] : "NONE", 7);
  }
}

void getlen(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqgetctx(1, 3, "getlen");
  if (ctx) put3<std::int32_t>(ctx->axis_length, nx, ny, nz);
}

int getlin(void) {
  PlotContext* ctx = qqgetctx(1, 3, "getlin");
  if (!ctx) return 0;
  // The stored width can be negative; only its size is reported, so -5 and 5 both give 5.
  return ctx->line_width < 0 ? -ctx->line_width : ctx->line_width;
}

const char* getmix(const char* copt) {
  PlotContext* ctx = qqgetctx(1, 3, "getmix");
  if (!ctx) return " ";
  // The result is the position of the keyword counted from 1, or 0 for no match: IND gives 2 and
  // so reads control_chars[1]. The keyword order must follow that array.
  const int k = qqkeyidx(ctx, "EXP +IND +RES +LEG +TEX ", 5, copt);
  // The string lives in the context, so the next getmix call on it overwrites the text. Copy it to
  // keep it.
  return one_char(ctx->query_mix, k == 0 ? '\0' : ctx->control_chars[k - 1]);
}

void getor(int* nx, int* ny) {
  PlotContext* ctx = qqgetctx(1, 3, "getor");
  // origin stores y negated when the page origin is at the bottom.
  if (ctx) put2(ctx->page_origin_x, ctx->page_origin_bottom == 1 ? -ctx->page_origin_y : ctx->page_origin_y, nx, ny);
}

int getpat(void) {
  PlotContext* ctx = qqgetctx(1, 3, "getpat");
  return ctx ? ctx->shading_pattern : 0;
}

void getpos(int* nx, int* ny) {
  PlotContext* ctx = qqgetctx(1, 3, "getpos");
  // The stored y goes through qqyflip before it is handed out, as the top edge does in getclp.
  if (ctx) put2(ctx->axis_pos_x, qqyflip(ctx, ctx->axis_pos_y), nx, ny);
}

void getran(int* nca, int* nce) {
  PlotContext* ctx = qqgetctx(1, 3, "getran");
  if (ctx) put2(ctx->colour_range_first, ctx->colour_range_last, nca, nce);
}

void getres(int* npb, int* nph) {
  PlotContext* ctx = qqgetctx(1, 3, "getres");
  if (ctx) put2(ctx->cell_size[0], ctx->cell_size[1], npb, nph);
}

void getscl(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqgetctx(1, 3, "getscl");
  if (ctx) put3<std::int32_t>(ctx->axis_log, nx, ny, nz);
}

void getscm(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqgetctx(1, 3, "getscm");
  if (ctx) put3<std::int32_t>(ctx->auto_set, nx, ny, nz);
}

const char* getshf(const char* copt) {
  PlotContext* ctx = qqgetctx(1, 3, "getshf");
  if (!ctx) return " ";
  const int k = qqkeyidx(ctx, "GERM+DANI+SPAN+FREN+ACUT+GRAV+CIRC+TURK", 8, copt);
  // While the shift characters are switched off, the answer is a blank even if the table holds a
  // character for this keyword.
  const char c = k == 0 || ctx->shift_chars_on != 1 ? '\0' : ctx->shift_chars[k - 1];
  // This buffer is separate from the one getmix uses, so a result of each can be held at the same
  // time.
  return one_char(ctx->query_shift, c);
}

void getsp1(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqgetctx(1, 3, "getsp1");
  if (ctx) put3<std::int32_t>(ctx->label_spacing, nx, ny, nz);
}

void getsp2(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqgetctx(1, 3, "getsp2");
  if (ctx) put3<std::int32_t>(ctx->name_spacing, nx, ny, nz);
}

void getsym(int* nsym, int* nhsym) {
  PlotContext* ctx = qqgetctx(1, 3, "getsym");
  if (ctx) put2(ctx->marker_symbol, ctx->symbol_size, nsym, nhsym);
}

void gettcl(int* nmaj, int* nmin) {
  PlotContext* ctx = qqgetctx(1, 3, "gettcl");
  if (ctx) put2(ctx->major_tick, ctx->minor_tick, nmaj, nmin);
}

void gettic(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqgetctx(1, 3, "gettic");
  if (ctx) put3<std::int32_t>(ctx->tick_count, nx, ny, nz);
}

int gettyp(void) {
  PlotContext* ctx = qqgetctx(1, 3, "gettyp");
  return ctx ? ctx->line_style : 0;
}

void getvk(int* nytit, int* nxbar, int* nybar) {
  PlotContext* ctx = qqgetctx(1, 3, "getvk");
  if (!ctx) return;
  if (nytit) *nytit = ctx->title_shift;
  put2(ctx->colour_bar_offset_x, ctx->colour_bar_offset_y, nxbar, nybar);
}

int getwid(void) {
  PlotContext* ctx = qqgetctx(1, 3, "getwid");
  return ctx ? ctx->colour_bar_width : 0;
}

// The slot of a mixed alphabet and its shift characters, as one-character
// strings into buffers of at least two.
int gmxalf(const char* copt, char* c1, char* c2) {
  PlotContext* ctx = qqgetctx(1, 3, "gmxalf");
  if (!ctx) return 0;
  // Clears both results when nothing is found, so that the caller's buffers hold valid strings.
  // The return for a missing context comes earlier and leaves them alone.
  auto blank = [&] {
    if (c1) one_char(c1, '\0');
    if (c2) one_char(c2, '\0');
  };
  const int k = qqkeyidx(ctx, "STAN+GREE+MATH+ITAL+SCRI+RUSS+INST", 7, copt);
  // With mixed alphabets switched off, filled slots are ignored and the call answers 0 with
  // blanks.
  if (k != 0 && ctx->mixed_alphabets_on) {
    for (int n = 0; n < 6; ++n) {
      // Entry 0 of a slot is the alphabet number, entries 1 and 2 its shift characters. The first
      // match wins: GREE is 2, and if the fourth slot holds 2 the result is 4.
      if (ctx->mixed_alphabet[n][0] != k) continue;
      if (c1) one_char(c1, static_cast<char>(ctx->mixed_alphabet[n][1]));
      if (c2) one_char(c2, static_cast<char>(ctx->mixed_alphabet[n][2]));
      return n + 1;
    }
  }
  blank();
  return 0;
}

}  // extern "C"
