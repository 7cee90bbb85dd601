// raster.h: the memory raster, a page of pixels in the context's device
// record: index rasters (one colour-index byte a pixel) and RGB rasters
// (red, green, blue, alpha), rows from the top, x to the right.
//
// The routines taking a context are the raster side of the device
// primitives; those taking the record are the drawers that the polyline
// buffer and the symbols use. All of them draw through the raster's canvas
// (raster/canvas.h) by the raster's rules. Every clip test is inclusive. Positions far
// off the page are safe everywhere: drawing is always limited to the
// raster, whatever the clip flag says.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vk {

struct PlotContext;
struct DeviceRecord;

// Opens the raster in the context's device record, which the caller has
// made. Without an explicit size it is 853 x 603 pixels, or 603 x 853 when
// the page is not wider than high (written back). format: 0 index, 1 RGB,
// 2 BIL (index). Returns 0, or 1 when there is no record, the size is not
// representable or memory is short (the caller gives warning 53).
int qqrinit(PlotContext* ctx, int page_width, int page_height, int* width, int* height, bool explicit_size,
            int background_mode, int format);
void qqrfree(PlotContext* ctx);
void qqrerase(PlotContext* ctx);
void qqrcolour(PlotContext* ctx, std::int32_t colour);
void qqrvlt(PlotContext* ctx, int table_id, const std::int32_t* table);
void qqrline(PlotContext* ctx, int x, int y, int pen);  // 3 move, 2 draw
void qqrlines(PlotContext* ctx, const int* x, const int* y, int n);  // draws to each point
void qqrrfill(PlotContext* ctx, int x0, int y0, int x1, int y1, std::int32_t colour);
void qqrpoint(PlotContext* ctx, int x, int y, std::int32_t colour);
// Filled polygon in the current colour; *overflow is 1 when crossings had
// to be dropped for want of memory.
void qqrfill(PlotContext* ctx, const float* x, const float* y, int n, int* overflow);
void qqrtri(PlotContext* ctx, const int x[3], const int y[3], const std::int32_t colours[3]);
// Replaces the raster by one of its rectangles: 0, -2 no memory, -3 the
// rectangle is not inside the raster.
int qqrcrop(PlotContext* ctx, int x, int y, int width, int height);
// Bounding box of the pixels that differ from the background; an untouched
// raster gives (width, height, -1, -1).
void qqrbbox(PlotContext* ctx, int* x0, int* y0, int* x1, int* y1);
void qqrputpx(PlotContext* ctx, int x, int y, std::int32_t colour);
// A run of count pixels of row y from x: kind 0 colour indices, 1 RGB triples.
void qqrputrw(PlotContext* ctx, const std::uint8_t* buffer, int x, int y, int count, int kind);
// Pixel read: mode 1 an explicit colour, 0 an index; 0 outside the raster.
std::int32_t qqrgetpx(PlotContext* ctx, int x, int y, int mode);
// Rectangle read, |height| rows from y (upwards when negative): mode 0 one
// index a pixel, 1 RGB triples. Parts outside the raster read as 0.
void qqrget(PlotContext* ctx, std::uint8_t* buffer, int x, int y, int width, int height, int mode);

// The raster side of the device's polyline flush: draws the buffered
// polyline unless it holds only a move; its last point stays as the first.
void qqrflush(DeviceRecord& rec);
// The drawers, in the current colour with the record's pen.
void qqrpline(DeviceRecord& rec, const int* x, const int* y, int n);
void qqrsymb(PlotContext* ctx, int n, int x, int y, int size);
// Intersection of the line through (x1, y1), (x2, y2) with the line through
// (x3, y3), (x4, y4): 1 and the point, or 0 when they are parallel.
int qqrlnint(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double* x,
             double* y);
// Polygon fill over double corners in the current colour; false when
// crossings had to be dropped for want of memory.
bool qqrfillpoly(DeviceRecord& rec, const double* x, const double* y, int n);

// The pixel of a real position, saturated: no overflow on huge values, NaN
// lands far off the raster.
int qqrpix(double v);

// Nearest entry of the raster's copy of the colour table.
int qqrnear(const DeviceRecord& rec, int red, int green, int blue);

}  // namespace vk
