// ps.h: the PostScript and EPS writer: header and procedure set, polylines
// in PostScript units (0.05 mm), colours, fills, rectangles, line widths,
// pages, glyphs and the trailer. The header goes straight to the plot file,
// everything after it through the plot file's word-filling line buffer.
#pragma once

#include <cstdint>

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

// What the text core knows of the glyph being placed.
struct GlyphPlace {
  float height;        // text height in plot units
  float angle;         // degrees, counter-clockwise
  float sin_a, cos_a;  // of the angle
  float raise;         // glyph raise plus glyph offset
  float cell;          // cell width with fixed spacing, else 0
  float char_width;    // horizontal scale factor of the characters
};

// One character of a standard PostScript font at the text position (x, y)
// (plot units) with advance width w; PostScript and PDF devices. The text
// core reaches it through qqpschr (device/psfont.h).
void qqpsglyph(PlotContext* ctx, int code, float x, float y, float w, const GlyphPlace& g);

}  // namespace vk
