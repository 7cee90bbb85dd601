// shield.cpp: the shield buffer, the adding of records and the routines
// that switch and remove shielded regions. The routines that define them
// (with their outlines) are in plot2d/shield_shapes.cpp.
#include "pen/shield.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "core/checks.h"
#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "pen/pen.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "core/settings_rows.h"
#include "velorc.h"

namespace vk {

namespace {

// A word's place in this list is the category number: shield() compares it with the source digit
// of the records and uses it, less one, as the index into shield_auto. The order must therefore
// match the source numbers 1 to 5.
constexpr char kCategories[] = "MESS+SYMB+BARS+PIE +LEGE";
constexpr char kActions[] = "ON  +OFF +VIS +NOVI+DELE+RESE";
constexpr char kOnOff[] = "ON  +OFF ";

// Words of a record of the type; for a polygon of n points 2n + 3.
int record_length(int type, int n) {
  // Two header words plus the values, so a rectangle takes 2 + 4 = 6; index 0 is no type. A
  // polygon also stores its point count, which makes a triangle 9 words. each_active in
  // shield_draw.cpp steps by the same lengths, so both must change together.
  static constexpr int kLength[] = {0, 6, 7, 5, 7, 7};
  return type == kShieldPolygon ? 2 * n + 3 : kLength[type];
}

// Half away from zero; NaN and values beyond a 16-bit word give false.
bool to_word(float v, std::int16_t* out) {
  const double r = v >= 0 ? std::trunc(static_cast<double>(v) + 0.5) : std::trunc(static_cast<double>(v) - 0.5);
  // Written as a negated range test so that NaN, for which every comparison is false, is refused
  // too. 32767.4 rounds to 32767 and fits; 32767.5 becomes 32768 and does not.
  if (!(r >= -32768.0 && r <= 32767.0)) return false;
  *out = static_cast<std::int16_t>(r);
  return true;
}

// Record fields.
int type_of(const std::int16_t* rec) { return rec[0] / 100; }
// The first word packs type, source and an off digit: 231 is a rotated rectangle of source 3,
// switched off.
int source_of(const std::int16_t* rec) { return rec[0] / 10 % 10; }
int length_of(const std::int16_t* rec) { return record_length(type_of(rec), rec[2]); }

// Removes the records for which drop(record, index among the program's own
// records) holds, copying the kept ones down; identifiers stay. The count
// of the program's records is taken anew.
template <typename Drop>
void remove_records(PlotContext* ctx, Drop drop) {
  std::int16_t* w = ctx->shield_words;
  int read = 0, write = 0, kept = 0, own = 0, own_kept = 0;
  for (int i = 0; i < ctx->shield_count && read < ctx->shield_used; ++i) {
    // Length and source are read before the copy, since moving a long record down a short way
    // overwrites its own start.
    const int len = length_of(w + read);
    const bool by_program = source_of(w + read) == kShieldByProgram;
    if (!drop(w + read, own)) {
      if (write != read) std::copy(w + read, w + read + len, w + write);
      write += len;
      ++kept;
      own_kept += by_program;
    }
    own += by_program;
    read += len;
  }
  // shield_last_id is left alone, so a removed identifier is not given out again while other
  // records remain.
  ctx->shield_count = kept;
  ctx->shield_used = write;
  ctx->shield_user_count = own_kept;
}

// Visits every record.
template <typename Visit>
void each_record(PlotContext* ctx, Visit visit) {
  int at = 0;
  for (int i = 0; i < ctx->shield_count && at < ctx->shield_used; ++i) {
    visit(ctx->shield_words + at);
    at += length_of(ctx->shield_words + at);
  }
}

void set_off(std::int16_t* rec, bool off) {
  // Replaces only the last digit, so type and source survive: 231 switched on becomes 230.
  rec[0] = static_cast<std::int16_t>(rec[0] - rec[0] % 10 + (off ? 1 : 0));
}

}  // namespace

// The record is built in a local array and copied at the end, so a refused region leaves the
// shared buffer untouched. For types 1 to 5 the length comes from the type alone, so n must be
// that length less 2.
int qqshladd(PlotContext* ctx, int type, const float* values, const float* yvalues, int n) {
  if (type < kShieldRect || type > kShieldPolygon) return 1;
  const int len = record_length(type, n);
  std::int16_t rec[kShieldWords];
  if (len > kShieldWords) {
    qqwarnc(ctx, 47);
    return 1;
  }
  // The values first, so that a value beyond a word refuses the region.
  int k = 2;
  bool fits = true;
  float bad = 0;
  const auto put = [&](float v) {
    // After the first value that does not fit, the rest are skipped, and bad keeps that value for
    // the warning.
    if (!fits) return;
    if (!to_word(v, &rec[k++])) fits = false, bad = v;
  };
  if (type == kShieldPolygon) {
    rec[k++] = static_cast<std::int16_t>(n);
    for (int i = 0; i < n; ++i) put(values[i]), put(yvalues[i]);
  } else {
    for (int i = 0; i < n; ++i) put(values[i]);
  }
  if (!fits) {
    qqwarni(ctx, 2, std::isnan(bad) ? 0 : qqsatint(bad));
    return 1;
  }
  // An empty buffer starts the numbering again, so the next region gets identifier 1.
  if (ctx->shield_count == 0) {
    ctx->shield_used = 0;
    ctx->shield_last_id = 0;
    ctx->shield_user_count = 0;
  }
  if (ctx->shield_used + len > kShieldWords) {
    qqwarnc(ctx, 47);
    return 1;
  }
  ++ctx->shield_count;
  ++ctx->shield_last_id;
  rec[0] = static_cast<std::int16_t>(100 * type + 10 * ctx->shield_source);
  // Identifiers stop at the largest 16-bit value; records added beyond that share 32767.
  rec[1] = static_cast<std::int16_t>(std::min(ctx->shield_last_id, 32767));
  if (ctx->shield_source == kShieldByProgram) ++ctx->shield_user_count;
  std::copy(rec, rec + len, ctx->shield_words + ctx->shield_used);
  ctx->shield_used += len;
  return 0;
}

void qqshlsav(PlotContext* ctx, int op) {
  // Pending lines go out before the switches change. There is one saved pair, so calls do not
  // nest: a second op 1 would save the zeros set by the first.
  qqflush(ctx);
  if (op == 1) {
    ctx->shield_saved_trf = ctx->transform_on;
    ctx->shield_saved_proj = ctx->plane_projection;
    ctx->transform_on = 0;
    ctx->plane_projection = 0;
  } else {
    ctx->transform_on = static_cast<std::uint8_t>(ctx->shield_saved_trf);
    ctx->plane_projection = ctx->shield_saved_proj;
  }
}

void qqshlclr(PlotContext* ctx) {
  ctx->shield_count = 0;
  ctx->shield_used = 0;
  ctx->shield_last_id = 0;
  ctx->shield_user_count = 0;
  ctx->shield_source = kShieldByProgram;
  std::fill(std::begin(ctx->shield_auto), std::end(ctx->shield_auto), 0);
}

// reset "SHIE" and the defaults: no regions, no automatic shields.
void qqshlreset(PlotContext* ctx, const SettingRow&) {
  // Lines still pending belong to the old regions, so they are drawn before the buffer is emptied.
  if (ctx->level > 0) qqflush(ctx);
  qqshlclr(ctx);
}

}  // namespace vk

using namespace vk;

extern "C" {

void shldel(int id) {
  PlotContext* ctx = qqgetctx(1, 3, "shldel");
  if (!ctx) return;
  if (id < 0) return qqwarni(ctx, 2, id);
  qqflush(ctx);
  // 0 removes the program's own records and spares the automatic ones; any other id matches
  // whatever the source.
  if (id == 0)
    remove_records(ctx, [](const std::int16_t* rec, int) { return source_of(rec) == kShieldByProgram; });
  else
    remove_records(ctx, [id](const std::int16_t* rec, int) { return rec[1] == id; });
}

void shlres(int n) {
  PlotContext* ctx = qqgetctx(1, 3, "shlres");
  if (!ctx) return;
  if (n <= 0) return qqwarni(ctx, 2, n);
  qqflush(ctx);
  // With 5 own records and n = 2, first is 3 and the records with own index 3 and 4 go. An n above
  // the count makes first negative, which removes all of the program's records.
  const int first = ctx->shield_user_count - n;
  remove_records(ctx, [first](const std::int16_t* rec, int own) {
    return source_of(rec) == kShieldByProgram && own >= first;
  });
}

void shlvis(int id, const char* cvis) {
  PlotContext* ctx = qqgetctx(1, 3, "shlvis");
  if (!ctx) return;
  const int k = qqkeyidx(ctx, kOnOff, 2, cvis);
  if (k == 0) return;
  qqflush(ctx);
  each_record(ctx, [&](std::int16_t* rec) {
    // Unlike in shldel, id 0 here covers the automatic records as well.
    if (id == 0 || rec[1] == id) set_off(rec, k == 2);
  });
}

int shlind(void) {
  PlotContext* ctx = qqctxany("shlind");
  // Counts switched-off and automatic records too.
  return ctx->shield_count;
}

void shield(const char* carea, const char* cmode) {
  PlotContext* ctx = qqgetctx(1, 3, "shield");
  if (!ctx) return;
  const int category = qqkeyidx(ctx, kCategories, kShieldCategories, carea);
  if (category == 0) return;
  const int action = qqkeyidx(ctx, kActions, 6, cmode);
  if (action == 0) return;
  qqflush(ctx);
  const auto of_category = [category](const std::int16_t* rec, int) { return source_of(rec) == category; };
  switch (action) {
    // ON and OFF change only the category's flag; records already in the buffer stay as they are.
    case 1: ctx->shield_auto[category - 1] = 1; break;
    case 2: ctx->shield_auto[category - 1] = 0; break;
    case 3:
    case 4:
      each_record(ctx, [&](std::int16_t* rec) {
        if (source_of(rec) == category) set_off(rec, action == 4);
      });
      break;
    case 5: remove_records(ctx, of_category); break;
    default:
      // RESE does the work of OFF and DELE together.
      ctx->shield_auto[category - 1] = 0;
      remove_records(ctx, of_category);
      break;
  }
}

}  // extern "C"
