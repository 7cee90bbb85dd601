// driver.h: the device driver interface that the output primitives call.
//
// How a device family plugs in
// ----------------------------
// Each family of devices (the screen windows, the memory raster, GKSVEL, CGM,
// HPGL, Java, PostScript, PDF, SVG, IPE, WMF and EMF) is one constant DeviceDriver object: a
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
//   prologue or epilogue of its own. line_width null: the pen layer draws
//   wide lines; line_cap, line_join, miter_limit null: not sent. glyph_run
//   null: the text layer draws the glyphs as strokes; font_select,
//   font_size null: the device keeps no font state of its own.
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
  kCapPixels = 1u << 0,       // a pixel page (screen, raster): pixel_line/symbol form the
                              // rectangle and symbol fast paths, and the screen options
                              // (device/window_options.h) reach it
  kCapRawColour = 1u << 1,    // colour gets the colour value as it is (screen, raster)
  kCapScreen = 1u << 2,       // a screen of its own (windows, GL): no plot file; rectangles
                              // end on their last pixel
  kCapRecolour = 1u << 3,     // a changed colour table reaches the page when the colour is sent again
  kCapPaper = 1u << 4,        // a page in points (PostScript, PDF): images are placed in it
                              // at their size, a rectangle's fill ends at its corner
  kCapPlotUnits = 1u << 5,    // the device keeps plot units: no device step is finer
  kCapPsFonts = 1u << 6,      // sets texts in the standard PostScript fonts (psfont, hwfont)
  kCapPsCopyright = 1u << 7,  // its PostScript fonts hold the copyright sign; else it is drawn as strokes
};

// How growing formula brackets are spaced in a device's fonts.
enum class BracketSpacing : std::uint8_t {
  kStandard,  // the shared rule
  kEven,      // no extra space after an opening bracket, 0.2 heights before a closing one
};

// A run of glyphs that the device sets in its own font, as the text layer
// places them: for each glyph its code, its text position (plot units,
// page origin included, before the raise) and its advance width; the rest
// is shared by the run.
struct GlyphRun {
  const std::int32_t* codes;
  const float* x;
  const float* y;
  const float* width;
  int count;
  int font;            // standard PostScript font, index 0 to 34
  float height;        // text height in plot units
  float angle;         // degrees, counter-clockwise
  float sin_a, cos_a;  // of the angle
  float raise;         // glyph raise plus glyph offset
  float cell;          // cell width with fixed spacing, else 0
  float char_width;    // horizontal scale factor of the characters
};

// Pen codes of the line verb: a move or a draw to (x, y).
enum PenCode : int {
  kPenDraw = 2,
  kPenMove = 3,
};

// Where the page image of imgini/imgfin goes on a page: a pixel rectangle
// of the memory raster and its place in plot units.
struct PageImage {
  int x0, y0, w, h;          // pixel rectangle of the raster
  double left, lower;        // lower-left corner, plot units
  double width, height;      // plot units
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
  // Font metrics of a device that sets standard PostScript fonts: how many
  // of them it has, counted from the first (the four Times faces: 4); 0 all.
  std::uint8_t ps_face_limit = 0;
  BracketSpacing brackets = BracketSpacing::kStandard;
  // The driver's own state (device/driver_state.h): create makes it when a
  // verb first asks for it (null: no memory), release frees it with the
  // context. null create: the driver keeps no state.
  void* (*create)(PlotContext* ctx) = nullptr;
  void (*release)(void* state) = nullptr;
  // Prologue (after the plot file is open): sets device_scale and
  // colour_depth and writes the head of the file. 0 or a warning code.
  int (*open)(PlotContext* ctx) = nullptr;
  // Epilogue at velfin, before the plot file is closed.
  void (*close)(PlotContext* ctx) = nullptr;
  // New page (newpag): end the current page and begin the next.
  void (*new_page)(PlotContext* ctx) = nullptr;
  // Pen move (kPenMove) or draw (kPenDraw) in plot coordinates.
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

  // ---- pen state (linwid, penwid, lncap, lnjoin, lnmlt) ----
  // The line width, in plot units (whole for linwid, a fraction for penwid).
  // own: the hardware-line switch gives the width to the device, which draws
  // it (the pen layer has stored line_width negative and draws no width);
  // else the device sets its thinnest line and the pen layer draws the
  // width. null: the pen layer draws every width.
  void (*line_width)(PlotContext* ctx, float width, bool own) = nullptr;
  // Line caps (0 cut, 1 round, 2 long) and joins (0 sharp, 1 round, 2
  // truncated); null: the device has no such setting.
  void (*line_cap)(PlotContext* ctx, int cap) = nullptr;
  void (*line_join)(PlotContext* ctx, int join) = nullptr;
  // Miter limit of sharp joins, a multiple of the line width; null: none.
  void (*miter_limit)(PlotContext* ctx, float limit) = nullptr;

  // ---- images ----
  // Writes the page image (a memory raster read with qqrget) into the
  // page; null: the device has no page image of its own (screen and
  // raster draw into their pixels, other devices have none).
  void (*page_image)(PlotContext* ctx, const PageImage& image) = nullptr;
  // The pixels of the page image (the screen window's bitmap, the raster,
  // the memory raster of a page image on paper), for the pixel routines
  // and the image files; pixel positions (x right, y down), colour indices
  // (mode 0) or red, green, blue triples (mode 1). null put_pixel_row: the
  // device has no pixels to give.
  // Opens (start) or closes direct access to the pixels; 0, or 1 when
  // there are none. null: always open.
  int (*pixel_access)(PlotContext* ctx, bool start) = nullptr;
  // n pixels of row y from x, already inside the page.
  void (*put_pixel_row)(PlotContext* ctx, const std::uint8_t* pixels, int x, int y, int n, int mode) = nullptr;
  // A width x height block from (x, y), rows downwards (upwards for a
  // negative height).
  void (*get_pixel_rows)(PlotContext* ctx, std::uint8_t* buffer, int x, int y, int width, int height,
                         int mode) = nullptr;
  // One pixel in a colour value; outside the page nothing is drawn.
  void (*put_pixel)(PlotContext* ctx, int x, int y, std::int32_t colour) = nullptr;
  // One pixel inside the page: an index (mode 0) or an explicit colour value.
  std::int32_t (*get_pixel)(PlotContext* ctx, int x, int y, int mode) = nullptr;

  // Text the device sets itself (a table that leaves them out has them null).
  // The glyphs of a run, each in turn; null: the glyphs are drawn as strokes.
  void (*glyph_run)(PlotContext* ctx, const GlyphRun& run) = nullptr;
  // The context's PostScript font has become current; write false: the
  // text is only being measured, nothing reaches the page.
  void (*font_select)(PlotContext* ctx, bool write) = nullptr;
  // The text height has changed: the device's font follows.
  void (*font_size)(PlotContext* ctx) = nullptr;

  // ---- the system's fonts (winfnt); null: the device has none ----
  // Makes the device's font from a face name (with "Bold" and "Italic" in
  // it as the Windows names have them), the height of its character cell
  // in device units and the text angle in degrees; coding is the character
  // coding its codes come in. 0, or 1 when the font cannot be made (the
  // previous font stays).
  int (*system_font)(PlotContext* ctx, const char* face, int height, int angle, int coding) = nullptr;
  // The advance of one character code of that font (a byte of the ANSI
  // code page below 256, else a Unicode character), tenths of a device unit.
  std::int32_t (*system_glyph_width)(PlotContext* ctx, int code) = nullptr;
  // Draws one character code; x, y is the left end of its baseline in plot
  // units (page origin included, raises applied).
  void (*system_glyph)(PlotContext* ctx, int code, float x, float y) = nullptr;
  // ---- 3-D ----
  // One triangle filled flat in one colour value, plot coordinates (page
  // origin included). null: the shared code sets the colour and fills the
  // three points as a polygon.
  void (*flat_triangle)(PlotContext* ctx, const float x[3], const float y[3], std::int32_t colour) = nullptr;
  // ---- depth-tested drawing and transparency (device/depth.h) ----
  // Pixel positions of the page (x right, y down), depths 0 near to 1 far.
  // A null verb: the device draws none of it, except that a device with a
  // page image open (the z-buffer's raster on a PostScript or PDF page)
  // draws into that raster.
  // Depth buffer: mode 0 start, 1 stop, 2 every depth far, 3 erase the
  // picture; a DepthStatus.
  int (*depth_control)(PlotContext* ctx, int mode) = nullptr;
  // Depth-tested line between two positions in a colour value.
  void (*depth_line)(PlotContext* ctx, const float x[2], const float y[2], const float z[2],
                     std::int32_t colour) = nullptr;
  // Smooth-shaded, depth-tested triangle; vertex colours as fractions 0..1.
  void (*shaded_triangle)(PlotContext* ctx, const float x[3], const float y[3], const float z[3], const float r[3],
                          const float g[3], const float b[3]) = nullptr;
  // Triangle of integer pixels whose colour values are interpolated.
  void (*value_triangle)(PlotContext* ctx, const int col[3], const int row[3], const std::int32_t value[3]) = nullptr;
  // Half 1 (corners 0, 1, 2) or 2 (0, 3, 2) of a quadrilateral whose colour
  // values are interpolated bilinearly.
  void (*bilinear_half)(PlotContext* ctx, const int col[4], const int row[4], const std::int32_t value[4],
                        int half) = nullptr;
  // Transparency: 1 open the layer (drawing goes into it), 2 merge it into
  // the page, 3 blending on, 4 off; 0, or 1 when the layer has no memory.
  int (*layer)(PlotContext* ctx, int mode) = nullptr;
  // Pixels of the z-buffer's page image per device unit on a paper device
  // (its pixels are drawn into a raster that ends as an image); 0: none.
  float zbuffer_page_factor = 0.0f;
};

// The driver of a device number (its row in the device table), else the
// null driver (draws nothing).
const DeviceDriver* qqdriver(int device);
// The capabilities of a device number's driver (none for no driver).
inline std::uint32_t device_caps(int device) { return qqdriver(device)->caps; }
// The device that draws a drawing group's layer: a screen draws it into a
// memory raster (the TIFF device's), every other device into itself.
int group_layer_device(int device);
// Whether the screen mode AUTO reverses the colours of a device (the page
// files of PDF, EPS, PS, SVG, IPE and EMF).
bool reversed_by_auto(int device);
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
