// text_coding.h: the conversion between the program's byte strings and the
// windows' 16-bit text by the form's text coding, and the verification
// masks of text fields.
#pragma once

#include <optional>
#include <string>

#include "widget/widget_state.h"

namespace vk {

enum TextCoding : int { kCodingAnsi = 0, kCodingUtf8 = 1, kCodingRuss = 2, kCodingGree = 3 };

// Bytes to 16-bit text; nothing after the error box (caption: the state's
// caption, or "wgini" without a state). Characters above U+FFFF become a
// surrogate pair.
std::optional<WideString> qqwgwide(int coding, const char* bytes, const WidgetState* st);
// 16-bit text to bytes; nothing after the error box. A surrogate pair
// becomes one 4-byte UTF-8 sequence.
std::optional<std::string> qqwgnarr(int coding, const WideString& wide, const WidgetState* st);
// 0 when every character is allowed by the mask (0 .. 13), 1 otherwise.
int qqwgverify(int mask, const WideString& text);

// The keywords of the masks, in mask order (the list of swgopt "VERI").
constexpr const char* kMaskKeys = "NONE+INTE+FLOA+DLOA+EFLO+DIGI+ALPH+NALP+EMAI+TIME+DATE+PHON+HEXA+OCT ";

// UTF-8 of a 16-bit text (window titles and the controls' text).
std::string to_utf8(const WideString& text);
// 16-bit text of UTF-8 (what a control holds); bad sequences become U+FFFD.
WideString from_utf8(const std::string& text);

// Plain conversions for the toolkit's own texts (ASCII in, ASCII out).
WideString widen_ascii(const char* text);
std::string narrow_lossy(const WideString& text);

}  // namespace vk
