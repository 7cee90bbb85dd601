// hidden_surface.h: the hidden-surface routes of 3-D output that this layer owns:
// the z-buffer (zbfini to zbffin) and the depth-sorted polygon store
// (dbfini to dbffin), and the colour-value triangles and quadrilaterals of
// the smooth colour plots. The depth-tested pixel operations themselves
// (qqzline, qqztri, ...) are the device layer's (device/depth.h).
#pragma once

#include <cstdint>

#include "device/depth.h"

namespace vk {

struct PlotContext;

// ---- the z-buffer

// mode 0 start, 1 end, 2 every depth back to far, 3 erase the picture;
// *status 0, or 1 for a refused start or end.
void qqzbuf(PlotContext* ctx, int mode, int* status);
// True for the devices a z-buffer can run on: screens, rasters and the
// PostScript and PDF pages that take an image.
bool zbuffer_device(PlotContext* ctx);

// ---- the depth-sorted polygon store

// The store hung on the context between dbfini and dbffin: entry i holds a
// polygon record (a float n + 0.5, then n pairs x, y of plot coordinates),
// its depth key (larger is farther), colour and extra value; order holds
// the entries sorted for output.
struct DepthStore {
  float** polys;
  std::int32_t* order;
  std::int32_t* colours;
  std::int32_t* extras;
  float* keys;
  std::int32_t capacity;
  std::int32_t count;
};

// mode 0 start, 1 draw what was collected from the farthest and end;
// *status 0, or 1 when the store could not be made.
void qqdepth(PlotContext* ctx, int mode, int capacity, int* status);
// mode 0 create with the capacity (10000 for 0), 1 free, 2 sort, 3 count;
// *result the status (0, 1 no memory) or the count.
void qqdstore(PlotContext* ctx, int mode, int capacity, int* result);
// Appends a polygon of n points (plot coordinates) with its depth key
// (the mean z / w of its vertices), colour value and extra value (the mesh
// colour, or the one edge to outline); *status 1 when it had to be dropped
// for want of memory.
void qqdsadd(PlotContext* ctx, const float* x, const float* y, int n, float key, std::int32_t colour,
             std::int32_t extra, int* status);
// The i-th polygon in drawing order (farthest first; at equal keys the one
// stored later first), at most 12 points; *n 0 when i is beyond the store.
void qqdsget(PlotContext* ctx, float* x, float* y, int i, std::int32_t* colour, std::int32_t* extra, int* n);
// Sorts index[0..n) so that the keys ascend; equal keys by ascending entry
// number, and a key that is not a number after every number, so that the
// order is total whatever the keys.
void qqdsort(const float* keys, std::int32_t* index, int n);

// ---- colour-value figures in plot coordinates

void qqitri2d(PlotContext* ctx, const float x[3], const float y[3], const std::int32_t value[3]);
void qqquad2d(PlotContext* ctx, const float x[4], const float y[4], const std::int32_t value[4]);
// A triangle in plot coordinates whose corners carry colour values, shaded
// in red, green and blue through the z-buffer's triangle at depth 0.
void qqtri2d(PlotContext* ctx, const float x[3], const float y[3], const std::int32_t value[3]);

}  // namespace vk
