// system_face.h: what the devices with system fonts (the screen, WMF and
// EMF) share: the face a winfnt name asks for, and the character a code of
// the text layer stands for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/fonts.h"

namespace vk {

struct PlotContext;

// The face, weight and slant a name asks for: "Bold" and "Italic" in it
// choose weight and slant; a name with "Arial" (but not "Unicode"),
// "Courier" or "Times" in it is that face, any other the name itself (at
// most 31 characters).
struct FaceRequest {
  std::string family;
  int weight;
  bool italic;
};
FaceRequest face_request(const char* name);

// The Unicode character a code stands for: a byte of the ANSI code page
// below 256, a 16-bit character above; 0 for none.
std::uint32_t character_of(int code);

// The face a winfnt name asks for, found and opened at a height in device
// units (of its cell or its em square); null when there is none. match
// receives the face found.
std::unique_ptr<platform::Font> open_system_font(const char* name, int height, platform::FontHeight kind,
                                                 platform::FontMatch* match);
// The advance of a code's character in tenths of a device unit; 0 without
// a font.
std::int32_t advance_tenths(platform::Font* font, int code);

// System glyphs hang from the top of their cell: the text layer's baseline
// point (plot units) raised by the text height along the text's up
// direction.
void cell_top(const PlotContext* ctx, float* x, float* y);

}  // namespace vk
