// system_face.h: what the devices with system fonts (the screen, WMF and
// EMF) share: the face a winfnt name asks for, and the character a code of
// the text layer stands for.
#pragma once

#include <cstdint>
#include <string>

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

// System glyphs hang from the top of their cell: the text layer's baseline
// point (plot units) raised by the text height along the text's up
// direction.
void cell_top(const PlotContext* ctx, float* x, float* y);

}  // namespace vk
