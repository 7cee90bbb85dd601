// shield.h: shielded regions, areas of the page that pen-layer lines go
// around. The records live in the context's shield buffer (pen_fields.h);
// while it holds any, the flush hands every segment to qqshline
// (pen_hooks.h), which draws the parts outside the active regions.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// Region types of the records.
enum ShieldType : int {
  kShieldRect = 1,
  kShieldRotRect = 2,
  kShieldCircle = 3,
  kShieldEllipse = 4,
  kShieldPie = 5,
  kShieldPolygon = 6,
};

// Sources stamped on new records: 0 the program's own shl* calls, 1..5 the
// automatic shields of texts, symbols, bars, pies and legends.
constexpr int kShieldByProgram = 0;
constexpr int kShieldByText = 1;

// Appends one record: for types 1..5 n values from values; for a polygon n
// points, x from values and y from yvalues. Every value is rounded to a
// whole number and must fit a signed 16-bit word (warning 2 otherwise); a
// full buffer gives warning 47. Returns 0 when the record was added.
int qqshladd(PlotContext* ctx, int type, const float* values, const float* yvalues, int n);

// op 1: flushes, keeps the user transformation and the plane projection
// and switches both off; any other op flushes and restores them.
void qqshlsav(PlotContext* ctx, int op);

// The pen code for a point: 3 (move) inside an active region, else 2.
int qqshlcod(PlotContext* ctx, float x, float y);

// Shell sort of x with y carried along, ascending or descending.
void qqsortr2(float* x, float* y, int n, bool ascending);

// Empties the buffer and switches every automatic category off.
void qqshlclr(PlotContext* ctx);

}  // namespace vk
