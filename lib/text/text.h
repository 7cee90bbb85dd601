// text.h: the text core: every text of the library is decoded, laid out
// and drawn (or measured) here, one character at a time.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// Plots text with the upper-left corner of its first cell at page position
// (nx, ny) (before the page origin); 999/999 continues the previous text.
void qqtext(PlotContext* ctx, const char* text, int nx, int ny);
// messag for a context already fetched: page-origin flip, justification.
void qqmessag(PlotContext* ctx, const char* text, int nx, int ny);
// Outputs one character code at the text position and advances it.
void qqchrout(PlotContext* ctx, int code);
// Hands the glyphs of the device's own font placed since the last
// hand-over to the device as one run. Called before anything else of a
// text can reach the device: a font switch, a new height, an instruction,
// a stroke glyph, the end of the codes.
void hand_over_glyphs(PlotContext* ctx);
// Plots a text with a given angle and height, restoring both afterwards.
void qqtextat(PlotContext* ctx, const char* text, int nx, int ny, int angle, int height);
// Length of a number as nlnumb gives it, and the number written with the
// upper-left corner of its first cell at (nx, ny), for a context already
// fetched (no level check, no routine name).
int qqnumlen(PlotContext* ctx, float x, int ndig);
void qqnumout(PlotContext* ctx, float x, int ndig, int nx, int ny);
// Length, height and depth of a text in plot units.
void qqtxtsiz(PlotContext* ctx, const char* text, int* height, int* depth, int* length);
// Length of a text as nlmess measures it, for a context already fetched.
int qqtxtlen(PlotContext* ctx, const char* text);
// Stores a text height and lets the hardware fonts follow.
void qqsetheight(PlotContext* ctx, int n);
// Stores the text angle with its sine and cosine.
void qqsetangle(PlotContext* ctx, int n);
// Advances the text position by d along the baseline.
void qqadvance(PlotContext* ctx, float d);
// Raises the text position by u.
void qqraise(PlotContext* ctx, float u);

// Text boxes (textbox.cpp).
void qqtxtfrm(PlotContext* ctx, const char* text, int x, int y);
void qqtxtend(PlotContext* ctx, const char* text, int x, int y);
int qqchrclp(PlotContext* ctx, float x, float y, float half_width, float half_height);

}  // namespace vk
