// driver.h: the device driver interface that the output primitives call.
//
// How a device family plugs in
// ----------------------------
// Each family of devices (the screen windows, the memory raster, GKSVEL, CGM,
// HPGL, Java, PostScript, PDF, SVG) is one constant DeviceDriver object: a
// few verbs plus capability flags. Each row of the device table
// (devtable.cpp) names the driver of its device; qqdriver() returns it. A
// new family therefore adds:
//   1. its driver file (includes, the driver's record, local functions, the
//      verbs, its table last, verbs by name:
//      `extern const DeviceDriver kXxxDriver = {.name = ..., .open = ...};`;
//      a verb left out is null), and
//   2. its devices' rows in kDevices (devtable.cpp).
// What a device does differently is a verb or a capability of its driver;
// no code outside lib/device tests device numbers.
//
// What the verbs receive
//   Plot coordinates with the page-origin shift already added, in float.
//   A driver converts them itself with qqdform() into the coordinate form
//   it uses (screen, flipped, paper or plotter), so that a family whose
//   members differ in form (HPGL 401 against 402-405) decides per device.
//   Pixel verbs (pixel_line, symbol, point) receive integer screen-form
//   positions: they serve the fast paths of the screen and the raster.
//
// What a null verb means
//   The shared layer does the work in a form every device can take:
//   fill null: the software fill (outline and hatch lines through the pen
//   layer); rect_fill null: horizontal lines through qqdline; symbol null or
//   returning false: the symbol is drawn as strokes; erase, palette, point,
//   pixel_line null: nothing is done. open/close null: the device has no
//   prologue or epilogue of its own.
//
// Errors
//   open returns 0, or a warning code (36 file error, 53 memory) that the
//   caller reports before setting level 0. A verb that hits a write error
//   keeps going; the first error is kept in the file layer.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

// The four ways a plot position becomes a device position (page
// orientation taken from the context).
enum class CoordForm : std::uint8_t { kScreen, kFlipped, kPaper, kPlotter };

// A colour as the non-screen devices take it: the colour value, its table
// index (the nearest entry for an explicit colour on an 8-bit device) and
// its bytes (the table entry's bytes on a 24-bit device, else 0 for a table
// colour).
struct DevColour {
  std::int32_t value;
  std::int32_t index;
  int red, green, blue;
};

// Capability flags.
enum DriverCaps : std::uint32_t {
  kCapPixels = 1u << 0,       // pixel_line/symbol form the rectangle and symbol fast paths
  kCapRawColour = 1u << 1,    // colour gets the colour value as it is (screen, raster)
  kCapWideLines = 1u << 2,    // draws wide lines itself (linwid's device step)
  kCapRecolour = 1u << 3,     // a changed colour table reaches the page when the colour is sent again
};

// Pen codes of the line verb: a move or a draw to (x, y), and the device
// commands that the PostScript, PDF and SVG families take through the same
// verb (their writers keep these numbers for the same steps).
enum PenCode : int {
  kPenDraw = 2,
  kPenMove = 3,
  kPenWidth = 6,        // line width x, in the device's units
  kPenClipFirst = 16,   // (x, y): first corner of the next clip rectangle
  kPenClipSecond = 17,  // (x, y): its second corner
  kPenClipSet = 18,     // x rounds to 0: clip to the rectangle; else lift the clip
};

// Result of the fill verb.
enum FillStatus : int {
  kFillDone = 0,
  kFillNoMemory = 1,      // warning 53
  kFillTooMany = 2,       // warning 26
  kFillSoftware = -1,     // the device declines: use the software fill
};

struct DeviceDriver {
  const char* name = "";
  std::uint32_t caps = 0;
  // Prologue (after the plot file is open): sets device_scale and
  // colour_depth and writes the head of the file. 0 or a warning code.
  int (*open)(PlotContext* ctx) = nullptr;
  // Epilogue at velfin, before the plot file is closed.
  void (*close)(PlotContext* ctx) = nullptr;
  // New page (newpag): end the current page and begin the next.
  void (*new_page)(PlotContext* ctx) = nullptr;
  // Pen move (kPenMove) or draw (kPenDraw) in plot coordinates; the other
  // pen codes are device commands.
  void (*line)(PlotContext* ctx, float x, float y, int pen) = nullptr;
  // Current colour.
  void (*colour)(PlotContext* ctx, const DevColour& colour) = nullptr;
  // The context's colour table has changed.
  void (*palette)(PlotContext* ctx) = nullptr;
  // Solid polygon fill in plot coordinates; the arrays may be changed.
  int (*fill)(PlotContext* ctx, float* x, float* y, int n) = nullptr;
  // Axis-parallel filled rectangle in plot coordinates, already limited to
  // the clip window, with its colour.
  void (*rect_fill)(PlotContext* ctx, float x1, float y1, float x2, float y2, std::int32_t colour) = nullptr;
  // Integer screen-form move (kPenMove) or draw (kPenDraw), for the fast paths.
  void (*pixel_line)(PlotContext* ctx, int x, int y, int pen) = nullptr;
  // Native symbol at an integer screen-form position, size in pixels;
  // false: draw it as strokes.
  bool (*symbol)(PlotContext* ctx, int n, int x, int y, int size) = nullptr;
  // One pixel at an integer screen-form position.
  void (*point)(PlotContext* ctx, int x, int y, std::int32_t colour) = nullptr;
  // Erase the page.
  void (*erase)(PlotContext* ctx) = nullptr;
  // A block of pixel rows (three bytes red, green, blue a pixel, rows from
  // the top) at an integer screen-form position; null: not supported.
  void (*block)(PlotContext* ctx, int x, int y, int width, int height, const std::uint8_t* rgb) = nullptr;
  // The clip window in plot units (page origin included): mode 0 sets it,
  // 1 lifts it; grace widens a pixel window by one pixel. null: the pen
  // layer's clipping is all there is.
  void (*clip)(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode, int grace) = nullptr;
  // A filled ring sector around (x, y) in plot units (page origin
  // included), radii r1 <= r2, angles in degrees; null: drawn as a polygon.
  void (*sector)(PlotContext* ctx, float x, float y, int r1, int r2, float alpha, float beta,
                 std::int32_t colour) = nullptr;
  // Draws (kPenDraw) to each of n points in turn, as n calls of line would;
  // null: line is called for each.
  void (*lines)(PlotContext* ctx, const float* x, const float* y, int n) = nullptr;
};

// The driver of a device number (its row in the device table), else the
// null driver (draws nothing).
const DeviceDriver* qqdriver(int device);
// The driver that the primitives use now: the context's open driver, or the
// one of its device number.
const DeviceDriver* qqcurdrv(PlotContext* ctx);
extern const DeviceDriver kNullDriver;

// Converts a plot position (origin included) to a device position of the
// given form with the context's device scale, page and orientation.
void qqdform(const PlotContext* ctx, CoordForm form, float x, float y, float* dx, float* dy);
// qqdform for n points (the outputs may not overlap the inputs).
void qqdformn(const PlotContext* ctx, CoordForm form, const float* x, const float* y, float* dx, float* dy, int n);
// The same, rounded by adding 0.5 and truncating.
void qqdformi(const PlotContext* ctx, CoordForm form, float x, float y, int* dx, int* dy);
// qqdformi for n points.
void qqdformin(const PlotContext* ctx, CoordForm form, const float* x, const float* y, int* dx, int* dy, int n);
// Colour value to the DevColour of the context's colour depth and table.
DevColour qqdevclr(const PlotContext* ctx, std::int32_t value);

}  // namespace vk
