// svg.h: the SVG writer: lines collected into <line> and <polyline>
// elements inside stroke groups, polygons, rectangles and characters inside
// font groups, all in pixel units, every caller text escaped for XML.
#pragma once

#include <cstdint>

#include "device/polyline.h"

namespace vk {

struct PlotContext;

// The group element that the next elements go into.
enum SvgGroup : std::uint8_t {
  kSvgNoGroup = 0,
  kSvgStrokeGroup = 1,  // lines and fills: stroke colour and width
  kSvgFontGroup = 2,    // characters: font and fill colour
};

class PlotSink;

struct SvgWriter {
  PlotSink* sink = nullptr;  // of the open plot file
  PathPoints<float> line;
  std::uint8_t group = 0;  // the open SvgGroup
  float pen_width = 1.0f;
  std::uint8_t red = 0, green = 0, blue = 0;
  std::int32_t group_font = -1;
  float text_height = 0;  // of the text whose font group is made
  bool active = false;
  bool clipped = false;  // a clip group is open around the groups
  int clip_paths = 0;    // clip paths written, for their ids
};

// Device scale from the window size (pixels per plot unit).
float qqsvgscale(const PlotContext* ctx);
// Lines in pixels: kPathOpen, kPathDraw, kPathMove, kPathWidth, kPathBreak,
// kPathFinish (closes the document).
void qqsvg(PlotContext* ctx, float x, float y, int op);
// Lines to each of n points in turn (pixels), as n calls of qqsvg with
// kPathDraw.
void qqsvgdraws(PlotContext* ctx, const float* x, const float* y, int n);
// Ends the open group and opens the given one, unless it is open already;
// kSvgNoGroup ends the open group.
void qqsvggrp(PlotContext* ctx, SvgGroup group);
void qqsvgclr(PlotContext* ctx, int red, int green, int blue);
void qqsvgrect(PlotContext* ctx, float x, float y, float width, float height, int red, int green, int blue);
// Polygon in pixel units.
void qqsvgpoly(PlotContext* ctx, const float* x, const float* y, int n);
// Clips what follows to the rectangle (pixel units, corners in any order)
// in a group of its own; on false the clip group ends.
void qqsvgclip(PlotContext* ctx, bool on, float x1, float y1, float x2, float y2);

// Glyph i of a run as a <text> element inside a font group.
struct GlyphRun;
void qqsvgtxt(PlotContext* ctx, const GlyphRun& run, int i);

// The text verbs of the SVG driver: the glyphs of a run; a new text height
// ends the font group, so that the next text opens one with its size.
void svg_glyph_run(PlotContext* ctx, const GlyphRun& run);
void svg_font_size(PlotContext* ctx);

}  // namespace vk
