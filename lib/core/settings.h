// settings.h: the table-driven setting routines, the defaults routine and
// reset.
//
// Most setting routines differ only in their arguments, the check applied and
// the field written. Each is one row of a .rows file (see SETTINGS.md);
// tools/gen/gen_settings.py turns the rows into SettingRow tables, the
// exported routines and their api/*.list rows. The engine below runs a row:
// prologue for its level class, check, store, hooks. The defaults routine
// and reset read the same rows, so a setting's default is declared once.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// The levels at which a setting runs. kAny: accepted at levels 1 to 3; at
// level 0 it warns with code 3 but stores all the same (velini then gives
// the default again).
enum class Levels : std::uint8_t { k0, k0to3, k1, k1to3, k2to3, kAny };

enum class Shape : std::uint8_t {
  kField,    // no routine: declares the default and reset key of a field
  kKey,      // (keyword): position - 1, or the row's value for it
  kKeyAxes,  // (keyword, axes): the value into each selected axis
  kKeySel,   // (keyword, selector): consecutive rows, one per selector
  kKeyOpt,   // (keyword, option): the option must be the row's fixed word
  kInt,      // (n) checked against a range
  kInts,     // (n1, ..., nk) each checked, stored in order
  kFloat,    // (x) checked by a predicate
  kFlag,     // (): stores a constant
  kString,   // (text): copied into a bounded field
  kStep,     // no routine: a hook that the defaults routine runs at its step
             // (1..14; 0: only when reset names the row's keyword)
};

enum class FieldKind : std::uint8_t { kNone, kI32, kU8, kF32, kChars };

// Where a row stores: the field's address in a context, its element type
// and its element count (capacity for kChars).
struct FieldRef {
  void* (*at)(PlotContext*);
  FieldKind kind;
  std::uint16_t count;
};

// The checks of kInt, kInts and kFloat.
enum class Check : std::uint8_t {
  kNone,
  kMin,     // min..
  kRange,   // min..max
  kAbove,   // > min (floats)
};

enum class Default : std::uint8_t {
  kNone,        // the field keeps its value
  kValue,       // default_value at every velini (and reset)
  kInit,        // default_value once, when the context is created
  kLength,      // trunc(default_value / units_factor + 0.5) at velini
  kLengthReal,  // default_value / units_factor at velini
};

struct SettingRow;
using SettingHook = void (*)(PlotContext*, const SettingRow&);
using SettingPreHook = bool (*)(PlotContext*, const SettingRow&);  // false: stop

struct SettingRow {
  const char* name;
  Levels levels;
  Shape shape;
  FieldRef field;
  FieldRef set_flag;            // set to 1 when the row stores; .at null: none
  const char* keys;             // 4-character entries joined by "+" (as qqkeyidx)
  std::uint8_t key_count;
  std::uint8_t match;           // characters of a keyword compared: 4 or 3
  const double* values;         // stored value per keyword; null: position - 1
  const char* word;             // kKeySel: this row's selector; kKeyOpt: the option word
  Check check;
  std::uint8_t count;           // kInts: number of arguments
  std::uint8_t flip;            // kInts: 1-based argument that is a page y, 0 none
  std::uint8_t step;            // kStep: the step of the defaults routine
  double min, max;
  double flag_value;            // kFlag: the value stored
  Default rule;
  double default_value;
  const char* default_text;     // kChars fields
  const char* reset;            // reset keyword, "" none
  SettingPreHook pre;           // after the prologue, before the checks
  SettingHook post;             // after a successful store; kStep: the step itself
};

struct SettingGroup {
  const char* name;
  const SettingRow* rows;
  int count;
};

// All groups, gathered by the generator (settings_index.cpp).
extern const SettingGroup* const kSettingGroups[];
extern const int kSettingGroupCount;

// The runners that the generated routines call.
void qqsetkey(const SettingRow* row, const char* key);
void qqsetkeyaxes(const SettingRow* row, const char* key, const char* axes);
void qqsetkeysel(const SettingRow* rows, int n, const char* key, const char* selector);
void qqsetkeyopt(const SettingRow* row, const char* key, const char* option);
void qqsetint(const SettingRow* row, std::int32_t n);
void qqsetints(const SettingRow* row, const std::int32_t* n);
void qqsetflt(const SettingRow* row, float x);
void qqsetflag(const SettingRow* row);
void qqsetstr(const SettingRow* row, const char* text);

// Pieces for hand-written setting routines.
PlotContext* qqsetctx(const SettingRow& row);  // prologue of the level class; null: stop
void qqsetstore(PlotContext* ctx, const SettingRow& row, double value, int element);
// Position (1-based) of key among the row's keywords, or 0 after warning 2.
int qqsetmatch(PlotContext* ctx, const SettingRow& row, const char* key);

// Gives one row's field its default (rows of rule kNone are left alone).
void qqsetdefault(PlotContext* ctx, const SettingRow& row);
// Gives every row of the rule class its default: at_creation true for kInit
// rows, false for the velini rows (kValue, kLength, kLengthReal).
void qqsetdefaults(PlotContext* ctx, bool at_creation);
// The rows whose reset keyword is key4 (4 characters, blank-padded or
// shorter), given their defaults; returns how many rows matched.
int qqsetresetkey(PlotContext* ctx, const char* key);

// Runs the hooks of the kStep rows of one step of the defaults routine.
void qqsetstep(PlotContext* ctx, int step);

// The defaults routine: every setting that is not a level-0 setting gets its
// default. velini calls it once the device is open.
void qqdeflt(PlotContext* ctx);

// Message routing of a new plot: the error file when one is open, else
// standard output (the defaults routine and reset "UNIT").
void qqdefroute(PlotContext* ctx);

}  // namespace vk
