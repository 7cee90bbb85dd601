// font.h: the stroke fonts: selection and registration of the six glyph
// sets, the alphabet's set made current, and finding, measuring and drawing
// one glyph with the pen layer.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// Clears the six slots and sets the font-level values of font number.
void qqfntsel(PlotContext* ctx, int number);
// Registers the next slot. ncoords > 0: packed table of ncoords words;
// < 0: separate x and y tables of -ncoords points; 0: slot 0's tables.
// nrecords (record words) 0: slot 0's records.
void qqfntadd(PlotContext* ctx, const std::int16_t* coords_a, const std::int16_t* coords_b,
              int ncoords, const std::int16_t* records, int nrecords, int glyph_count);
// Selects a font by number (1, 3 to 7, 11 to 14) and registers its sets.
void qqstrokefont(PlotContext* ctx, int number);
// Makes an alphabet's glyph set current (glyph scales, char_gap).
void qqalpsel(PlotContext* ctx, int alphabet);

// Makes standard PostScript font index 0 to 34 the current font: the font
// fields and widths of the text state, and the device's font selection
// (with write false nothing reaches the page). The stroke font behind it
// is left as it is.
void qqpsfuse(PlotContext* ctx, int index, bool write);
// One character of the current PostScript font at the text position
// (x, y) with advance width w, handed to the device as a run of one glyph
// (nothing on a device that does not set the fonts itself).
void qqpschr(PlotContext* ctx, int code, float x, float y, float w);
// Switches the PostScript font for an alphabet (Symbol for Greek, the
// italic companion for italic text) or back (alphabet 1).
void qqpsalpha(PlotContext* ctx, int alphabet);

// Finds the record of glyph index g (2 and above) in the current slot: its
// first word; -1 when the set holds no such record.
int qqglyrec(const PlotContext* ctx, int g);
// Width of the glyph whose record starts at word rec, in plot units.
float qqglwid(const PlotContext* ctx, int rec);
// Draws the glyph whose record starts at rec at the text position.
void qqglydraw(PlotContext* ctx, int rec);

// One stroke of a record: points from the 1-based coordinate entry start,
// displaced by dx, dy font units. Returns 0 at the record's end or when the
// stroke lies outside the tables.
struct Stroke {
  int count, start;
  float dx, dy;
};
int qqstroke(const PlotContext* ctx, int rec, int* position, float factor, Stroke* out);

}  // namespace vk
