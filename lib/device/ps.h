// ps.h: the PostScript and EPS writer: header and procedure set, polylines
// in PostScript units (0.05 mm), colours, fills, rectangles, line widths,
// pages, glyphs and the trailer. The header goes straight to the plot file,
// everything after it through the plot file's word-filling line buffer.
#pragma once

#include <cstdint>

#include "device/driver.h"
#include "device/polyline.h"

namespace vk {

struct PlotContext;

struct PsWriter {
  PathPoints<std::int32_t> line;
  bool active = false;
};

// What qqpsend writes.
enum PsPart : int {
  kPsHead = 0,     // header and procedure set
  kPsTrailer = 1,  // page end and trailer
};

// Device scale of PostScript devices (PostScript units per plot unit).
float qqpsscale(const PlotContext* ctx);
void qqpsend(PlotContext* ctx, PsPart part);
// Lines in PostScript units: kPathStart, kPathDraw, kPathMove, kPathBreak,
// kPathFinish.
void qqpsline(PlotContext* ctx, float x, float y, int op);
// Lines to each of n points in turn (PostScript units), as n calls of
// qqpsline with kPathDraw.
void qqpsdraws(PlotContext* ctx, const float* x, const float* y, int n);
void qqpsclr(PlotContext* ctx, int red, int green, int blue);
// Polygon in PostScript units (already converted), filled even-odd.
void qqpsfill(PlotContext* ctx, const float* x, const float* y, int n);
// Filled rectangle, corners in PostScript units.
void qqpsrect(PlotContext* ctx, int x1, int y1, int x2, int y2, int red, int green, int blue);
// Line width in PostScript units.
void qqpswidth(PlotContext* ctx, float width);
// newpag: page break; the caller sets the colour again afterwards.
void qqpspage(PlotContext* ctx);

// Glyph i of a run of a standard PostScript font, placed at its text
// position (plot units) with its advance width; PostScript and PDF devices.
void qqpsglyph(PlotContext* ctx, const GlyphRun& run, int i);

// The text verbs of the PostScript and PDF drivers (psglyph.cpp): the
// glyphs of a run; the font selection and its size for a new text height
// written into a PostScript plot file.
void ps_glyph_run(PlotContext* ctx, const GlyphRun& run);
void ps_font_select(PlotContext* ctx, bool write);
void ps_font_size(PlotContext* ctx);

}  // namespace vk
