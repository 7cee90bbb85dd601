// text_hooks.h: the stages of text output beside the stroke fonts: the
// hardware glyphs (system and BDF fonts in text_hooks.cpp, TrueType glyphs
// in truetype.cpp; the PostScript fonts are in device/psfont.h), the
// formula typesetter (formula.cpp) and the registration of a text as a
// shielded region (text_hooks.cpp).
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// One character of a Windows or BDF font.
void qqhwglyf(PlotContext* ctx, int code, float x, float y, float w);
// One TrueType glyph; returns its advance in plot units (draws unless
// measuring).
float qqttglyf(PlotContext* ctx, int code, float x, float y);
// Width of a code of 256 and above in the current Windows font.
std::int32_t qqwchwid(PlotContext* ctx, int code);
// The formula typesetter: mode 1 measures, 0 draws; 0 on success.
int qqtex(PlotContext* ctx, int mode);
// Extent of the last formula above and below the baseline.
void qqtexext(PlotContext* ctx, float* height, float* depth);
// Registers the box of a text as a shielded rotated rectangle.
void qqshlmess(PlotContext* ctx, int x, int y, int w, int h, float angle);
// 1 when the automatic shield of texts (shield "MESS" "ON") is on.
int qqshlmon(PlotContext* ctx);

}  // namespace vk
