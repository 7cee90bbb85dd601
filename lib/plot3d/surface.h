// surface.h: what the surface routines share: the x and y range of a
// surface (sursze, else the axes of graf3d in user units) and the check
// that starts the shaded 3-D routines.
#pragma once

namespace vk {

struct PlotContext;

struct SurfaceRange {
  float xa, xe, ya, ye;
};

SurfaceRange surface_range(const PlotContext* ctx);

// The start of shaded 3-D output: outside a graf3d system warning 35; with
// smooth shading and mode >= 0 a vector device is refused (warning 40) and,
// with mode 1, a missing z-buffer or image (warning 115); the pen layer is
// flushed. 0 to go on, 1 refused.
int qqchk3d(PlotContext* ctx, int mode);

}  // namespace vk
