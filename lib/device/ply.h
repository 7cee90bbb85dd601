// ply.h: PLY collection. Between plyini and plyfin the 3-D routines hand
// every coloured polygon to qqplyadd, beside whatever device draws it; equal
// vertices are merged, and plyfin writes the whole as an ASCII PLY file.
#pragma once

namespace vk {

struct PlotContext;

// Adds one polygon of n vertices in user coordinates; red, green and blue
// are fractions 0 to 1 per vertex. *error is 0, or 1 when memory ran out
// (the collection is then as it was; the caller gives warning 53).
void qqplyadd(PlotContext* ctx, const float* x, const float* y, const float* z, const float* red,
              const float* green, const float* blue, int n, int* error);

// Writes the collection to the file (the object name in its header) unless
// skip is set, then frees it. *error is 1 when the file could not be
// written; 168, 169 or 170 when the file-version rule refused the name (the
// collection is then kept).
void qqplywrt(PlotContext* ctx, const char* file, const char* object, int skip, int* error);

// velfin: a collection still on is thrown away unwritten.
void discard_ply(PlotContext* ctx);

// Frees the collection (with the context).
void free_ply_collection(PlotContext* ctx);

}  // namespace vk
