// font.cpp: the stroke fonts. Ten routines select a font; each registers one
// glyph set per alphabet. Glyphs are walked from their records with every
// index checked against the table lengths, so a damaged table draws less,
// never outside the tables.
#include "text/font.h"

#include <algorithm>

#include "core/context.h"
#include "pen/scanfill.h"
#include "pen/pen.h"
#include "text/strokefont.h"
#include "text/text.h"
#include "text/text_hooks.h"
#include "velorc.h"

namespace vk {
namespace {

using fontdata::StrokeSet;

struct FontRow {
  const char* name;
  int number;
  const StrokeSet* sets[kFontSlots];  // null: slot 0 registered again
};

// The columns are the alphabets 1 to 6. Numbers above 10 have outlines in the first set, which the
// code tells by number > 10 together with record_base 0.
const FontRow kFonts[] = {
    {"velalf", 1, {&fontdata::kVelalfStandard, &fontdata::kVelalfGreek, &fontdata::kMath, nullptr,
                   &fontdata::kScript, &fontdata::kCyrillic}},
    {"complx", 3, {&fontdata::kComplxStandard, &fontdata::kGreek, &fontdata::kMath,
                   &fontdata::kComplxItalic, &fontdata::kScript, &fontdata::kCyrillic}},
    {"simplx", 4, {&fontdata::kSimplxStandard, &fontdata::kSimplxGreek, &fontdata::kMath, nullptr,
                   &fontdata::kScript, &fontdata::kCyrillic}},
    {"duplx", 5, {&fontdata::kDuplxStandard, &fontdata::kGreek, &fontdata::kMath, nullptr,
                  &fontdata::kScript, &fontdata::kCyrillic}},
    {"triplx", 6, {&fontdata::kTriplxStandard, &fontdata::kGreek, &fontdata::kMath, nullptr,
                   &fontdata::kScript, &fontdata::kCyrillic}},
    {"gothic", 7, {&fontdata::kGothicStandard, &fontdata::kGreek, &fontdata::kMath,
                   &fontdata::kGothicItalic, &fontdata::kGothicScript, &fontdata::kCyrillic}},
    {"helve", 11, {&fontdata::kHelveOutline, &fontdata::kGreek, &fontdata::kMath, nullptr,
                   &fontdata::kScript, &fontdata::kCyrillic}},
    {"helves", 12, {&fontdata::kHelvesOutline, &fontdata::kGreek, &fontdata::kMath, nullptr,
                    &fontdata::kScript, &fontdata::kCyrillic}},
    {"helvet", 13, {&fontdata::kHelvetOutline, &fontdata::kGreek, &fontdata::kMath, nullptr,
                    &fontdata::kScript, &fontdata::kCyrillic}},
    {"serif", 14, {&fontdata::kSerifOutline, &fontdata::kGreek, &fontdata::kMath, nullptr,
                   &fontdata::kScript, &fontdata::kCyrillic}},
};

// The glyph count of a slot that borrows slot 0's tables, since no set is there to supply one.
constexpr int kReusedGlyphCount = 102;

// Each half of a packed word is a signed byte: 0x05FE holds -2 in the low half (x) and 5 in the
// high half (y).
std::int8_t lo(std::int16_t w) { return static_cast<std::int8_t>(w & 0xFF); }
std::int8_t hi(std::int16_t w) { return static_cast<std::int8_t>((w >> 8) & 0xFF); }

// Cell size and spacing of slot k for font number (the blank width is set
// apart).
void cell_of(int number, int k, FontSlot& s) {
  // These slots can hold sets particular to the font. The others share the 20 by 21 cell at the
  // end, even in fonts 1 and 2.
  const bool own = k == 0 || k == 1 || k == 3;
  if (number == 1 || number == 2) {
    if (own) {
      s.cell_width = number == 1 ? 6 : 12;
      s.cell_height = number == 1 ? 7 : 13;
      s.slot_spacing = number == 1 ? 0.0f : 0.16666667f;
      return;
    }
  } else if (number > 10 && (k == 0 || k == 3)) {
    s.cell_width = s.cell_height = 200;
    s.slot_spacing = 0.2f;
    return;
  }
  s.cell_width = 20;
  s.cell_height = 21;
  s.slot_spacing = 0.25f;
}

void point_of(const FontSlot& s, int i, float* x, float* y) {
  if (s.packed) {
    *x = lo(s.coords_a[i]);
    *y = hi(s.coords_a[i]);
  } else {
    *x = s.coords_a[i];
    *y = s.coords_b[i];
  }
}

// Plot point of font point (fx, fy) of the current glyph.
void place(const PlotContext* ctx, float fx, float fy, float* px, float* py) {
  // The raise goes at right angles to the baseline. For unturned text the point is (x + v, y - r -
  // u), as plot y grows downwards.
  const float r = ctx->glyph_raise + ctx->glyph_offset;
  const float bx = ctx->text_pos_x - r * ctx->text_sin;
  const float by = ctx->text_pos_y - r * ctx->text_cos;
  const float u = fy * ctx->glyph_scale_y;
  // Slant and italic both move a point sideways in proportion to its height; an italic_factor of 4
  // moves it by a quarter of u. Zero is excluded because it is a divisor.
  float v = fx * ctx->glyph_scale_x + ctx->work_slant * u;
  if (ctx->italic_on && ctx->italic_factor != 0) v += u / ctx->italic_factor;
  *px = bx + v * ctx->text_cos - u * ctx->text_sin;
  *py = by - v * ctx->text_sin - u * ctx->text_cos;
}

// Fills the stored outline with lines parallel to the page's y axis.
void fill_outline(PlotContext* ctx) {
  const int n = ctx->contour_count;
  if (n < 3) return;
  // The outline is turned by a quarter, and the hatch angle is set to match for the call only; the
  // caller's angle is put back afterwards.
  float x[kContourCapacity], y[kContourCapacity];
  for (int i = 0; i < n; ++i) {
    x[i] = -ctx->contour_y[i];
    y[i] = ctx->contour_x[i];
  }
  const float saved_sin = ctx->hatch_sin, saved_cos = ctx->hatch_cos;
  ctx->hatch_sin = 1.0f;
  ctx->hatch_cos = 0.0f;
  float step = ctx->shading_factor * (ctx->fine_solid_fill ? 0.39999f : 0.99999f);
  // Written as a negation so that a NaN also takes the default, along with zero and negative
  // steps.
  if (!(step > 0)) step = 0.99999f;
  // The three array sizes are repeated as numbers in the call below and must be changed together
  // with it.
  std::uint32_t vchain[210];
  float crossings[20];
  std::uint32_t cchain[25];
  qqscnfil(ctx, n, x, y, step, 210, vchain, 20, crossings, 25, cchain, qqrotseg);
  ctx->hatch_sin = saved_sin;
  ctx->hatch_cos = saved_cos;
}

}  // namespace

// Must come before the first qqfntadd, which appends at slot_count and counts on from the totals
// cleared here.
void qqfntsel(PlotContext* ctx, int number) {
  ctx->font_kind = 0;
  ctx->slot_count = 0;
  ctx->coord_total = ctx->record_total = 0;
  // No alphabet has the number 0, so the next qqalpsel cannot return early and computes the scales
  // for the new font.
  ctx->selected_slot = 0;
  ctx->font_number = number;
  for (int k = 0; k < kFontSlots; ++k) {
    FontSlot& s = ctx->font_slots[k];
    s = FontSlot{};
    s.direct = k == 0 ? 1 : 0;
    cell_of(number, k, s);
    // Comes after cell_of, whose general spacing it overrides: slot 4 is set without extra space
    // except in font 7.
    if (k == 4 && number != 7) s.slot_spacing = 0.0f;
  }
  ctx->blank_width = number == 1 ? 6 : number == 2 ? 5 : number > 10 ? 60 : 9;
  ctx->fixed_cell = 1.4f;
  ctx->current_slot = nullptr;
}

void qqfntadd(PlotContext* ctx, const std::int16_t* coords_a, const std::int16_t* coords_b,
              int ncoords, const std::int16_t* records, int nrecords, int glyph_count) {
  // A seventh registration is ignored without a message.
  if (ctx->slot_count >= kFontSlots) return;
  FontSlot& s = ctx->font_slots[ctx->slot_count];
  const FontSlot& first = ctx->font_slots[0];
  if (ncoords != 0) {
    s.coords_a = coords_a;
    s.coords_b = coords_b;
    s.packed = ncoords > 0 ? 1 : 0;
    s.coord_count = ncoords > 0 ? ncoords : -ncoords;
  } else {
    s.coords_a = first.coords_a;
    s.coords_b = first.coords_b;
    s.packed = first.packed;
    s.coord_count = first.coord_count;
  }
  if (nrecords != 0) {
    s.records = records;
    s.record_words = nrecords;
    // The number of record words registered before this set. It is 0 just for slot 0 and for slots
    // borrowing its records, which is how qqglwid and qqglydraw recognise the font's own set.
    s.record_base = ctx->record_total;
  } else {
    s.records = first.records;
    s.record_words = first.record_words;
    s.record_base = 0;
  }
  s.glyph_count = glyph_count;
  ctx->slot_count += 1;
  ctx->coord_total += ncoords < 0 ? -ncoords : ncoords;
  ctx->record_total += nrecords;
}

void qqstrokefont(PlotContext* ctx, int number) {
  const FontRow* row = nullptr;
  for (const FontRow& f : kFonts)
    if (f.number == number) row = &f;
  // An unknown number leaves the current font untouched, because nothing has been cleared yet.
  if (!row) return;
  qqfntsel(ctx, number);
  for (int k = 0; k < kFontSlots; ++k) {
    const StrokeSet* set = row->sets[k];
    if (!set) {
      qqfntadd(ctx, nullptr, nullptr, 0, nullptr, 0, kReusedGlyphCount);
      continue;
    }
    // Sets sharing one coordinate table register it again; the
    // running total only counts what the slot brings.
    qqfntadd(ctx, set->coords_a, set->coords_b, set->ncoords, set->records, set->record_words,
             set->glyph_count);
  }
}

// Returns at once when the alphabet is already selected, so a change of height or width reaches
// the scales only after selected_slot has been reset.
void qqalpsel(PlotContext* ctx, int alphabet) {
  if (alphabet == ctx->selected_slot) return;
  if (alphabet < 1 || alphabet > kFontSlots) alphabet = 1;
  if (ctx->font_kind == 1) {
    // Glyphs still collected belong to the old PostScript font and have to go out before it
    // changes.
    hand_over_glyphs(ctx);
    qqpsalpha(ctx, alphabet);
  }
  const FontSlot& s = ctx->font_slots[alphabet - 1];
  const float h = static_cast<float>(ctx->text_height);
  const int cw = s.cell_width > 0 ? s.cell_width : 1, ch = s.cell_height > 0 ? s.cell_height : 1;
  // One unit is taken off the height before dividing by the cell: height 22 with a cell 21 high
  // gives a vertical scale of 1.
  ctx->glyph_scale_x = (h - 1) * ctx->work_width / static_cast<float>(cw);
  ctx->glyph_scale_y = (h - 1) / static_cast<float>(ch);
  // With fixed spacing the set's own spacing is left out. Otherwise height 20, slot spacing 0.25
  // and work_spacing 0 give a gap of 5.
  ctx->char_gap = ctx->work_fixed_on ? h * ctx->work_spacing : (s.slot_spacing + ctx->work_spacing) * h;
  ctx->current_slot = &s;
  ctx->selected_slot = alphabet;
}

// Records are chained without an index table: the first word of each is its length, itself
// included. Glyph 2 starts at word 0, and g - 2 records are skipped to reach glyph g.
int qqglyrec(const PlotContext* ctx, int g) {
  const FontSlot* s = ctx->current_slot;
  if (!s || !s->records || g < 2) return -1;
  int p = 0;
  for (int k = 2; k < g; ++k) {
    const int len = s->records[p];
    // The comparison is >= here because another record must follow; the record finally found may
    // end exactly at the table's end.
    if (len < 1 || p + len >= s->record_words) return -1;
    p += len;
  }
  const int len = s->records[p];
  if (len < 1 || p + len > s->record_words) return -1;
  return p;
}

// A stroke is a point count and a 1-based start entry. *position moves on only when a stroke is
// delivered, and a faulty stroke ends the whole glyph, including strokes behind it.
int qqstroke(const PlotContext* ctx, int rec, int* position, float factor, Stroke* out) {
  const FontSlot* s = ctx->current_slot;
  const int end = rec + s->records[rec];
  int p = *position;
  if (p < rec + 1) p = rec + 1;
  if (p + 2 > end) return 0;
  int n = s->records[p];
  const int start = s->records[p + 1];
  float dx = 0, dy = 0;
  p += 2;
  // A negative count announces a third word with the displacement in its two bytes, in steps of
  // factor: a low byte of 3 with factor 0.5 shifts by 1.5 units.
  if (n < 0) {
    if (p >= end) return 0;
    const std::int16_t d = s->records[p++];
    dx = lo(d) * factor;
    dy = hi(d) * factor;
    n = -n;
  }
  if (n == 0 || p > end || start < 1 || start - 1 + n > s->coord_count) return 0;
  *position = p;
  *out = Stroke{n, start, dx, dy};
  return 1;
}

float qqglwid(const PlotContext* ctx, int rec) {
  const FontSlot* s = ctx->current_slot;
  float w;
  // Font 1 has a fixed width of 6 units for its own set, whatever the glyph's strokes cover.
  if (ctx->font_number == 1 && s->record_base == 0) {
    w = 6.0f;
  } else {
    const float factor = ctx->font_number > 10 && s->record_base == 0 ? 2.0f : 0.5f;
    // The width is the rightmost x reached, counted from 0, so points left of the origin do not
    // add to it and a record without strokes has width 0.
    w = 0.0f;
    int pos = rec + 1;
    Stroke st;
    while (qqstroke(ctx, rec, &pos, factor, &st)) {
      for (int i = st.start - 1; i < st.start - 1 + st.count; ++i) {
        float x, y;
        point_of(*s, i, &x, &y);
        w = std::max(w, x + st.dx);
      }
    }
  }
  return w * ctx->glyph_scale_x;
}

// Every stroke goes to the pen as a polyline. For outline fonts the points are also stored, and
// after the last stroke they are filled as one polygon.
void qqglydraw(PlotContext* ctx, int rec) {
  const FontSlot* s = ctx->current_slot;
  const bool outline = ctx->font_number > 10 && s->record_base == 0;
  const float factor = outline ? 2.0f : 0.5f;
  ctx->contour_count = 0;
  // Turns false when the contour store overflows. The outline is still drawn in full then, but not
  // filled, as the stored polygon lacks points.
  bool complete = true;
  int pos = rec + 1;
  int contours = 0;
  Stroke st;
  while (qqstroke(ctx, rec, &pos, factor, &st)) {
    const int before = ctx->contour_count;
    for (int i = 0; i < st.count; ++i) {
      float fx, fy, px, py;
      point_of(*s, st.start - 1 + i, &fx, &fy);
      place(ctx, fx + st.dx, fy + st.dy, &px, &py);
      if (i == 0)
        qqnewpl(ctx, px, py);
      else
        qqaddpt(ctx, px, py);
      if (outline) {
        if (ctx->contour_count < kContourCapacity) {
          ctx->contour_x[ctx->contour_count] = px;
          ctx->contour_y[ctx->contour_count++] = py;
        } else {
          complete = false;
        }
      }
    }
    // Link the contours into one polygon through the last point stored
    // before this one.
    if (outline && contours > 0 && before > 0) {
      if (ctx->contour_count < kContourCapacity) {
        ctx->contour_x[ctx->contour_count] = ctx->contour_x[before - 1];
        ctx->contour_y[ctx->contour_count++] = ctx->contour_y[before - 1];
      } else {
        complete = false;
      }
    }
    ++contours;
  }
  if (outline) {
    qqflush(ctx);
    if (ctx->shaded_characters && complete) fill_outline(ctx);
  }
}

}  // namespace vk

namespace {

void select_font(const char* name, int number) {
  vk::PlotContext* ctx = vk::qqgetctx(1, 3, name);
  // Without a context the call has no effect and the font stays as it was.
  if (!ctx) return;
  vk::qqstrokefont(ctx, number);
}

}  // namespace

extern "C" {
// The number passed must have a row in kFonts, or qqstrokefont returns without selecting anything.
void velalf(void) { select_font("velalf", 1); }
void complx(void) { select_font("complx", 3); }
void simplx(void) { select_font("simplx", 4); }
void duplx(void) { select_font("duplx", 5); }
void triplx(void) { select_font("triplx", 6); }
void gothic(void) { select_font("gothic", 7); }
void helve(void) { select_font("helve", 11); }
void helves(void) { select_font("helves", 12); }
void helvet(void) { select_font("helvet", 13); }
void serif(void) { select_font("serif", 14); }
}
