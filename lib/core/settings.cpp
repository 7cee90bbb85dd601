// settings.cpp: the engine that runs a setting row: the prologue of its level
// class, the check, the store and the hooks; and the defaults of the rows.
#include "core/settings.h"

#include <cmath>
#include <cstring>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/strutil.h"

namespace vk {
namespace {

// The value a keyword stands for: the row's value, else its position - 1.
double key_value(const SettingRow& row, int position) {
  // Positions are 1-based: the second keyword gives values[1], or 1 when the row has no values.
  return row.values ? row.values[position - 1] : position - 1;
}

// Integer check of kInt and kInts; reports warning 2 with value.
bool int_ok(PlotContext* ctx, const SettingRow& row, std::int32_t low, std::int32_t high) {
  switch (row.check) {
    case Check::kNone:
      return true;
    // For integers both checks accept min itself; the strict comparison is made in qqsetflt.
    case Check::kMin:
    case Check::kAbove:
      if (low < row.min) {
        qqwarni(ctx, 2, low);
        return false;
      }
      return true;
    case Check::kRange:
      if (low < row.min) {
        qqwarni(ctx, 2, low);
        return false;
      }
      if (high > row.max) {
        qqwarni(ctx, 2, high);
        return false;
      }
      return true;
  }
  return true;
}

// A row without a flag accessor has no flag to set. The store must follow the flag's own type, as
// the accessor returns an untyped address.
void mark_set(PlotContext* ctx, const SettingRow& row) {
  if (!row.set_flag.at) return;
  void* p = row.set_flag.at(ctx);
  switch (row.set_flag.kind) {
    case FieldKind::kI32: *static_cast<std::int32_t*>(p) = 1; break;
    case FieldKind::kU8: *static_cast<std::uint8_t*>(p) = 1; break;
    case FieldKind::kF32: *static_cast<float*>(p) = 1.0f; break;
    default: break;
  }
}

// The flag is set before the hook runs, so a post hook already sees the setting as made.
void finish(PlotContext* ctx, const SettingRow& row) {
  mark_set(ctx, row);
  if (row.post) row.post(ctx, row);
}

// Prologue and pre-hook; null when the routine stops here.
PlotContext* begin(const SettingRow& row) {
  PlotContext* ctx = qqsetctx(row);
  if (!ctx) return nullptr;
  // A pre hook that returns false ends the routine with nothing stored, and no warning is issued
  // here.
  if (row.pre && !row.pre(ctx, row)) return nullptr;
  return ctx;
}

// Writes the same value to each element, so an array field such as a per-axis one has a single
// default.
void store_all(PlotContext* ctx, const SettingRow& row, double value) {
  for (int i = 0; i < row.field.count; ++i) qqsetstore(ctx, row, value, i);
}

}  // namespace

// Turns the row's level class into the lowest and highest level for qqgetctx. The row's name goes
// along as the routine name.
PlotContext* qqsetctx(const SettingRow& row) {
  switch (row.levels) {
    case Levels::k0: return qqgetctx(0, 0, row.name);
    case Levels::k0to3: return qqgetctx(0, 3, row.name);
    case Levels::k1: return qqgetctx(1, 1, row.name);
    case Levels::k1to3: return qqgetctx(1, 3, row.name);
    case Levels::k2to3: return qqgetctx(2, 3, row.name);
    case Levels::kAny: return qqctxany(row.name);
  }
  return nullptr;
}

void qqsetstore(PlotContext* ctx, const SettingRow& row, double value, int element) {
  // An element beyond the field is ignored rather than written past its end, and so is a row
  // without a field.
  if (!row.field.at || element < 0 || element >= row.field.count) return;
  void* p = row.field.at(ctx);
  switch (row.field.kind) {
    case FieldKind::kI32:
      // A double carries a 32-bit integer or a float exactly, so one parameter type serves all
      // kinds; a fraction is cut off here, 2.9 giving 2.
      static_cast<std::int32_t*>(p)[element] = static_cast<std::int32_t>(value);
      break;
    case FieldKind::kU8:
      static_cast<std::uint8_t*>(p)[element] = static_cast<std::uint8_t>(value);
      break;
    case FieldKind::kF32:
      static_cast<float*>(p)[element] = static_cast<float>(value);
      break;
    default:
      break;
  }
}

// Returns the first entry that agrees in the compared characters, so with match 3 two keywords
// differing only in the fourth would both give the earlier one.
int qqsetmatch(PlotContext* ctx, const SettingRow& row, const char* key) {
  char want[4];
  qqkey4(key, want);
  const int n = row.match < 4 ? row.match : 4;
  for (int i = 0; i < row.key_count; ++i) {
    // Entries are four characters plus the "+", hence the stride of 5: the third keyword starts at
    // offset 10.
    const char* entry = row.keys + 5 * i;
    int j = 0;
    while (j < n && qqupper(entry[j]) == want[j]) ++j;
    if (j == n) return i + 1;
  }
  qqwarns(ctx, 2, key ? key : "");
  return 0;
}

// This order is shared by the runners: prologue and pre hook, check, store, then flag and post
// hook. A failed check returns before the store, so the old value stays.
void qqsetkey(const SettingRow* row, const char* key) {
  PlotContext* ctx = begin(*row);
  if (!ctx) return;
  const int position = qqsetmatch(ctx, *row, key);
  if (position == 0) return;
  qqsetstore(ctx, *row, key_value(*row, position), 0);
  finish(ctx, *row);
}

void qqsetkeyaxes(const SettingRow* row, const char* key, const char* axes) {
  PlotContext* ctx = begin(*row);
  if (!ctx) return;
  const int position = qqsetmatch(ctx, *row, key);
  if (position == 0) return;
  // Bit 0 of the mask selects element 0, bit 1 element 1 and bit 2 element 2; a mask of 5 stores
  // into the first and third. The flag and hook run once, whatever the mask.
  const int mask = qqaxsmask(axes);
  for (int axis = 0; axis < 3; ++axis)
    if (mask & (1 << axis)) qqsetstore(ctx, *row, key_value(*row, position), axis);
  finish(ctx, *row);
}

void qqsetkeysel(const SettingRow* rows, int n, const char* key, const char* selector) {
  // The first row supplies the level check and pre hook for the whole group, so n must be at least
  // 1 and the rows should agree on their levels.
  PlotContext* ctx = begin(rows[0]);
  if (!ctx) return;
  char want[4];
  qqkey4(selector, want);
  const SettingRow* row = nullptr;
  for (int i = 0; i < n && !row; ++i) {
    const char* word = rows[i].word;
    // Four bytes are compared, so a selector word in the table has to be padded to four
    // characters.
    if (word && std::memcmp(word, want, 4) == 0) row = &rows[i];
  }
  if (!row) {
    qqwarns(ctx, 2, selector ? selector : "");
    return;
  }
  // The first row's pre hook has already run in begin; running it again here would repeat its
  // effects.
  if (row != &rows[0] && row->pre && !row->pre(ctx, *row)) return;
  const int position = qqsetmatch(ctx, *row, key);
  if (position == 0) return;
  qqsetstore(ctx, *row, key_value(*row, position), 0);
  finish(ctx, *row);
}

void qqsetkeyopt(const SettingRow* row, const char* key, const char* option) {
  PlotContext* ctx = begin(*row);
  if (!ctx) return;
  char want[4];
  qqkey4(option, want);
  // The option is tested before the keyword, so when both are wrong only the option is reported. A
  // row without a word refuses every option.
  if (!row->word || std::memcmp(row->word, want, 4) != 0) {
    qqwarns(ctx, 2, option ? option : "");
    return;
  }
  const int position = qqsetmatch(ctx, *row, key);
  if (position == 0) return;
  qqsetstore(ctx, *row, key_value(*row, position), 0);
  finish(ctx, *row);
}

void qqsetint(const SettingRow* row, std::int32_t n) {
  PlotContext* ctx = begin(*row);
  if (!ctx || !int_ok(ctx, *row, n, n)) return;
  qqsetstore(ctx, *row, n, 0);
  finish(ctx, *row);
}

void qqsetints(const SettingRow* row, const std::int32_t* n) {
  PlotContext* ctx = begin(*row);
  if (!ctx) return;
  // Checking only the extremes covers all arguments and gives at most one warning: with min 0, the
  // values 5, -3, 7 report -3 and none is stored. The first argument is read unconditionally, so
  // count must be at least 1.
  std::int32_t low = n[0], high = n[0];
  for (int i = 1; i < row->count; ++i) {
    if (n[i] < low) low = n[i];
    if (n[i] > high) high = n[i];
  }
  if (!int_ok(ctx, *row, low, high)) return;
  for (int i = 0; i < row->count; ++i) {
    // flip is 1-based, so 2 converts n[1]. The range check above saw the value as the caller gave
    // it, before the flip.
    const std::int32_t v = (i + 1 == row->flip) ? qqyflip(ctx, n[i]) : n[i];
    qqsetstore(ctx, *row, v, i);
  }
  finish(ctx, *row);
}

void qqsetflt(const SettingRow* row, float x) {
  PlotContext* ctx = begin(*row);
  if (!ctx) return;
  // Not a number and the infinities are refused by every float setting.
  bool ok = std::isfinite(x);
  if (ok) switch (row->check) {
    case Check::kNone: break;
    case Check::kMin: ok = x >= row->min; break;
    case Check::kAbove: ok = x > row->min; break;
    case Check::kRange: ok = x >= row->min && x <= row->max; break;
  }
  if (!ok) {
    // The float checks warn without the value, unlike the integer ones.
    qqwarnc(ctx, 2);
    return;
  }
  qqsetstore(ctx, *row, x, 0);
  finish(ctx, *row);
}

void qqsetflag(const SettingRow* row) {
  PlotContext* ctx = begin(*row);
  if (!ctx) return;
  qqsetstore(ctx, *row, row->flag_value, 0);
  finish(ctx, *row);
}

// One character of the capacity is kept back for the terminator, and a null text is stored as an
// empty string.
void qqsetstr(const SettingRow* row, const char* text) {
  PlotContext* ctx = begin(*row);
  if (!ctx) return;
  if (row->field.at && row->field.kind == FieldKind::kChars)
    qqstrcpy(static_cast<char*>(row->field.at(ctx)), text ? text : "", row->field.count - 1);
  finish(ctx, *row);
}

// Restores the value and clears the set flag, so the field counts as not set by the caller. Hooks
// are not run.
void qqsetdefault(PlotContext* ctx, const SettingRow& row) {
  if (row.rule == Default::kNone || !row.field.at) return;
  if (row.field.kind == FieldKind::kChars) {
    qqstrcpy(static_cast<char*>(row.field.at(ctx)), row.default_text ? row.default_text : "",
             row.field.count - 1);
  } else {
    double value = row.default_value;
    // A factor that is zero or negative counts as 1, which avoids dividing by it. With a factor of
    // 2, a kLength default of 35 gives 17.5 + 0.5, stored as 18.
    const double units = ctx->units_factor > 0.0f ? ctx->units_factor : 1.0;
    if (row.rule == Default::kLength)
      value = static_cast<std::int32_t>(static_cast<float>(value / units) + 0.5f);
    else if (row.rule == Default::kLengthReal)
      value = static_cast<float>(value / units);
    store_all(ctx, row, value);
  }
  if (row.set_flag.at) {
    void* p = row.set_flag.at(ctx);
    switch (row.set_flag.kind) {
      case FieldKind::kI32: *static_cast<std::int32_t*>(p) = 0; break;
      case FieldKind::kU8: *static_cast<std::uint8_t*>(p) = 0; break;
      case FieldKind::kF32: *static_cast<float*>(p) = 0.0f; break;
      default: break;
    }
  }
}

// The two passes split the rows: kInit rows belong to the creation pass, other rows with a default
// to the later one. Lengths are divided by units_factor, so it must be set before the later pass.
void qqsetdefaults(PlotContext* ctx, bool at_creation) {
  for (int g = 0; g < kSettingGroupCount; ++g) {
    const SettingGroup* group = kSettingGroups[g];
    if (!group) continue;
    for (int i = 0; i < group->count; ++i) {
      const SettingRow& row = group->rows[i];
      const bool creation_rule = row.rule == Default::kInit;
      if (row.rule != Default::kNone && creation_rule == at_creation) qqsetdefault(ctx, row);
    }
  }
}

void qqsetstep(PlotContext* ctx, int step) {
  for (int g = 0; g < kSettingGroupCount; ++g) {
    const SettingGroup* group = kSettingGroups[g];
    if (!group) continue;
    for (int i = 0; i < group->count; ++i) {
      const SettingRow& row = group->rows[i];
      // Step 0 is excluded because those hooks run only on a reset. Hooks sharing a step run in
      // table order.
      if (row.shape == Shape::kStep && row.step == step && step > 0 && row.post) row.post(ctx, row);
    }
  }
}

int qqsetresetkey(PlotContext* ctx, const char* key) {
  char want[4];
  qqkey4(key, want);
  int matched = 0;
  for (int g = 0; g < kSettingGroupCount; ++g) {
    const SettingGroup* group = kSettingGroups[g];
    if (!group) continue;
    for (int i = 0; i < group->count; ++i) {
      const SettingRow& row = group->rows[i];
      const bool step = row.shape == Shape::kStep && row.post;
      // Rows set once at creation are passed over, so a reset cannot undo them; step rows take
      // part whatever their default rule.
      if (!step && (row.rule == Default::kNone || row.rule == Default::kInit)) continue;
      char have[4];
      qqkey4(row.reset, have);
      // Several rows may share a keyword and all of them are reset, so the search goes on after a
      // match. The row's reset text must not be null, as its first character is read.
      if (!row.reset[0] || std::memcmp(have, want, 4) != 0) continue;
      if (step)
        row.post(ctx, row);
      else
        qqsetdefault(ctx, row);
      ++matched;
    }
  }
  return matched;
}

}  // namespace vk
