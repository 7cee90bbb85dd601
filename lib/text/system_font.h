// system_font.h: texts in the system's fonts (winfnt): the font made on the
// device and the widths the text core advances by.
#pragma once

namespace vk {

struct PlotContext;

// Makes the device's font of a face name for the current text height,
// angle and coding and fills the width table; with select_stroke the
// stroke font complx is selected first (the fallback for what the font
// does not draw). Warning 154 and false when the font cannot be made.
bool qqwinfont(PlotContext* ctx, const char* face, bool select_stroke);
// The text height or angle has changed: a system font is made again.
void qqwinfont_follow(PlotContext* ctx);

}  // namespace vk
