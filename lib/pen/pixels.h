// pixels.h: open images (imgini to imgfin) on the page of the screen, the
// raster or a PostScript or PDF file, and image files placed on the page.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// Opening and closing an image as imgini and imgfin do: 0, or the code of
// the warning that the caller gives (40, 53, 54, 55).
int qqimgbeg(PlotContext* ctx);
int qqimgclose(PlotContext* ctx);
// Whether an image is open.
bool qqimgopen(const PlotContext* ctx);
// velfin's close of an image left open.
void qqimgend(PlotContext* ctx);
// Writes one pixel of the open image (wpixel without its checks): on a
// screen only inside the window, on a raster by its own bounds.
void qqimgpix(PlotContext* ctx, int x, int y, std::int32_t colour);

// Reads a BMP, GIF, PNG or TIFF file into the image memory: kImageOk with
// its size, or the reader's status after its warning (36 for a file that
// cannot be read, 56 for another type, 53, 123).
int qqimgload(PlotContext* ctx, const char* file, int* width, int* height);

// The image path of incfil: places the file of the probed type into the
// target box (plot coordinates) and returns the reader's status after
// giving its warning.
int qqincimg(PlotContext* ctx, const char* file, int type, int x, int y, int w, int h, int image_width,
             int image_height);

}  // namespace vk
