// screen_state.h: the screen driver's state, hung on the device record: up
// to eight windows with their backing bitmaps, the pen and palette, the
// screen polyline buffer, the wait and cursor state, and the values each
// window was opened with. Windows and bitmaps are those of the library's
// window layer (platform/window.h); the canvas that draws into the current
// bitmap is the library's one canvas (raster/canvas.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/window.h"
#include "raster/canvas.h"
#include "device/screen.h"

namespace vk {

struct PlotContext;
struct DeviceRecord;

using platform::WindowId;

struct WindowSlot {
  std::string own_title;            // the caller's title (wintit); empty: none
  bool has_own_title = false;
  WindowId slot_window = 0;
  std::unique_ptr<platform::Bitmap> slot_bitmap;  // backing bitmap
  std::int32_t visible_width = 0, visible_height = 0;
  std::int32_t bitmap_width = 0, bitmap_height = 0;
  std::int32_t open_width = 0, open_height = 0;
  std::int32_t origin_x = 0, origin_y = 0;
  std::int32_t client_width = 0, client_height = 0;
  std::int32_t clip[4] = {0, 0, -1, -1};
  std::uint8_t open = 0;
  std::uint8_t external = 0;        // an outside window: never destroyed here
  std::uint8_t kept = 0;            // left open after a page end without wait
  std::uint8_t scrolled = 0;
  std::uint8_t hidden = 0;
};

// How the screen page ends at velfin (winmod, code % 10 of qqwend):
// FULL waits for MB2 and closes, NOER waits and keeps the windows, NONE
// neither waits nor closes, NOHO closes at once, DELA closes after the
// delay, NOMB waits for the key alone; kWaitIdle while no page is ending.
enum WaitMode : std::uint8_t {
  kWaitFull = 0,
  kWaitNoErase = 1,
  kWaitNone = 2,
  kWaitNoHold = 3,
  kWaitDelay = 4,
  kWaitNoMouse = 5,
  kWaitIdle = 10,
};

// Backing store kept for an outside window after velfin.
struct ExternalBacking {
  WindowId window = 0;
  std::unique_ptr<platform::Bitmap> bitmap;
  std::int32_t visible_width = 0, visible_height = 0;
  std::int32_t bitmap_width = 0, bitmap_height = 0;
  std::uint8_t scrolled = 0;
};

// A line shown inverted over the current window (a rubber band), in client
// pixels; the backing bitmap does not hold it.
struct OverlayLine {
  std::int32_t x0, y0, x1, y1;
  bool operator==(const OverlayLine&) const = default;
};

struct PaletteEntry {
  std::uint8_t red, green, blue, flags;
};

struct ScreenState {
  std::uint8_t* pixels = nullptr;   // pixel copy during direct access
  std::int32_t* collect_x = nullptr;
  std::int32_t* collect_y = nullptr;
  WindowId current_window = 0;
  WindowId external_window = 0;
  Canvas draw_dc;                   // draws into the current backing bitmap
  WindowSlot slots[8];
  platform::Bitmap* current_bitmap = nullptr;
  platform::Bitmap* external_bitmap = nullptr;  // setxid PIXM
  CanvasPen pen;
  PaletteEntry palette_entries[256] = {};
  std::int32_t colour = 0;          // 0x00BBGGRR, or 0x01000000 + palette index
  std::int32_t screen_points[100][2] = {};
  std::int32_t client_pair[2] = {};
  std::int32_t pixel_bytes = 0;
  std::int32_t pen_style_cap = kLineCapSquare;   // geometric pen: cap and join
  std::int32_t pen_style_join = kLineJoinBevel;
  std::int32_t screen_count = 0;
  std::int32_t current_slot = 0, main_slot = 0, previous_slot = -1;
  std::int32_t saved_dc_state = 0;
  std::int32_t cursor_shape = 2;
  std::int32_t cursor_type = 1;
  std::int32_t key = 0;
  std::int32_t rubber_x1 = 0, rubber_y1 = 0, rubber_x2 = 0, rubber_y2 = 0;
  std::int32_t collected = 0, capacity = 0;
  std::int32_t palette_size = 0;
  std::int32_t text_offset = 0, win_text_angle = 0, win_text_height = 0;
  std::int32_t gl_list_base = 0;
  std::int32_t delay_ms = 0;        // delay of the DELA page end
  std::uint8_t show_window = 1;
  std::uint8_t opened = 0;
  std::uint8_t wait_mode = kWaitIdle;
  std::uint8_t pen_only = 0;
  std::uint8_t external = 0;
  std::uint8_t external_pixmap = 0;
  std::uint8_t cursor_mode = 0;
  std::uint8_t rubber_state = 0;
  std::uint8_t overflow = 0;
  std::uint8_t palette_mode = 0;    // 0 none, 1 8-bit, 2 4-bit, 3 true colour
  std::uint8_t colour_mode = 0;     // clrmod: 0 NONE, 1 FULL, 2 CONT
  std::uint8_t backing = 1;
  std::uint8_t wait_key = 0;        // 0 NONE, 1 RETU, 2 ESCA
  std::uint8_t opening = 0;
  std::uint8_t class_registered = 0;
  std::uint8_t waiting = 0;
  std::uint8_t palette_pixels = 0;
  std::uint8_t font_made = 0;
  std::uint8_t page_wait = 0;
  std::uint8_t popup = 0;
  std::uint8_t placement = 0;       // winjus: 0 none, 1 RBOT 2 RTOP 3 LTOP 4 LBOT 5 CENT
  std::uint8_t scrolled_widget = 0;
  std::uint8_t resize_pending = 0;
  std::uint8_t palette_made = 0;    // the palette set-up of the first opening is done

  std::vector<ExternalBacking> external_records;
  std::vector<OverlayLine> overlay;  // the rubber bands shown, each inverting once
  std::unique_ptr<platform::Font> font;  // the system font of winfnt
  platform::FontMatch font_match;   // the face it was made from
  std::int32_t font_ascent = 0;     // its ascent in pixels

  // The values each window was opened with (window numbers 1..8 at 0..7),
  // the current window number and the page of pagwin.
  std::int32_t window_number = 0;
  float win_scale[8] = {};
  std::int16_t win_x[8] = {}, win_y[8] = {}, win_w[8] = {}, win_h[8] = {};
  std::int32_t win_page_w[8] = {}, win_page_h[8] = {};
  std::int32_t pagwin_width = 0, pagwin_height = 0;
  std::int32_t pagwin_set = 0;
};

// ---- device record and screen state

// The context's screen state, made (with the device record) when missing;
// null when memory is short (the caller reports warning 53: a plot then
// stays at level 0 instead of ending the program).
ScreenState* qqwscreen(PlotContext* ctx);
// Closes every window and frees the screen state and the kept backing
// stores of a record; the device record itself stays.
void qqwfree(PlotContext* ctx, DeviceRecord* record);
// The reset of the screen part at every velini: pen style geometric,
// square cap, bevel join.
void qqwscrreset(DeviceRecord* record);
// Keeps slot's backing store for its outside window; frees the one kept.
void qqwextsave(DeviceRecord* record, int slot);
void qqwextfree(DeviceRecord* record, WindowId window);

// ---- windows

int qqwopen(PlotContext* ctx, int device, int page_w, int page_h, int setting, int x, int y, int w,
            int h, int* depth, int clrmod, int* width_out, int* height_out, int x11mod, int code);
int qqwslot(PlotContext* ctx, int device, int page_w, int page_h, int setting, int x, int y, int w,
            int h, int* width_out, int* height_out);
void qqwclass(PlotContext* ctx, DeviceRecord* record);
void qqwbmap(PlotContext* ctx, WindowId window);
void qqwclose(PlotContext* ctx, DeviceRecord* record);
void qqwclose1(PlotContext* ctx, int n);
void qqwselect(PlotContext* ctx, int n);
void qqwhide(PlotContext* ctx, int n, int flag);
int qqwisopen(PlotContext* ctx, int n);
void qqwtitle(PlotContext* ctx, const char* text);
int qqwicon(PlotContext* ctx, const char* file);
// Stores the scale, position, size and page of window n (1..8) as opened.
void qqwkeep(PlotContext* ctx, int n, float scale);

// ---- drawing (pixel positions of the current window, y downwards)

void qqwcolour(PlotContext* ctx, std::int32_t value);
// Gives the drawing context a pen of the colour with the record's line
// width, cap and join.
void qqwpen(DeviceRecord* record, ScreenState* s, std::uint32_t colour);
void qqwclear(PlotContext* ctx);
void qqwrfill(PlotContext* ctx, int x, int y, int w, int h, std::int32_t value);
void qqwpoint(PlotContext* ctx, int x, int y, std::int32_t value);
int qqwpoly(PlotContext* ctx, const float* x, const float* y, int n);
int qqwglfil(PlotContext* ctx, const float* x, const float* y, int n);
void qqwsymb(PlotContext* ctx, int symbol, int x, int y, int size);
void qqwtri(PlotContext* ctx, const int x[3], const int y[3], std::int32_t value);
void qqwvlt(PlotContext* ctx, int kind, const std::int32_t colours[256]);
// The screen polyline buffer: a move (kPenMove) or draw (kPenDraw) of the
// line verb, or kScreenLineEnd, which draws the buffer out and starts the
// next line at its last point.
constexpr int kScreenLineEnd = 999;
void qqwline(PlotContext* ctx, int x, int y, int pen);
void qqwglline(PlotContext* ctx, float x1, float y1, float x2, float y2);
void qqwflush(PlotContext* ctx, int which);
int qqwixpal(const DeviceRecord* record, int pixel);
int qqwrgbix(const DeviceRecord* record, int red, int green, int blue);

// ---- direct access to the current window's pixels (the image routines)

// Mode 0 starts direct access (status 1 when the window has no bitmap),
// mode 1 ends it and shows the result.
void qqwsnap(PlotContext* ctx, int mode, int* status);
// Reads a rectangle as index bytes (mode 0) or red-green-blue triples:
// rows y .. y + height - 1 from the top, or with a negative height the
// |height| rows ending at y from the bottom one up. Outside pixels read 0.
void qqwgetrw(PlotContext* ctx, std::uint8_t* buffer, int x, int y, int width, int height, int mode);
// Writes a row of n pixels from x, y: indices, or triples with mode 1.
void qqwputrw(PlotContext* ctx, const std::uint8_t* data, int x, int y, int n, int mode);
// One pixel: a colour index or an explicit colour 0x01BBGGRR; read back as
// an index (mode 0) or an explicit colour (mode 1).
void qqwputpx(PlotContext* ctx, int x, int y, std::int32_t colour);
std::int32_t qqwgetpx(PlotContext* ctx, int x, int y, int mode);

// ---- waits and message loops

void qqwend(PlotContext* ctx, int code);
int qqwnpage(PlotContext* ctx);
void qqwcbk(PlotContext* ctx);
int qqwsndmb(PlotContext* ctx);
// The scroll offsets of a slot's window (0 unless it is a scrolled outside
// window): client pixels plus these are bitmap pixels.
void qqwscroll(const WindowSlot& slot, int* ox, int* oy);

// ---- texts in the system's fonts

// Makes the font (face name with "Bold"/"Italic", cell height in pixels,
// angle in degrees, the coding as the font kind): 0, or 1 when it cannot
// be made.
int qqwfont(PlotContext* ctx, const char* face, int height, int angle, int coding);
// Draws one character code with its cell's reference point at pixel x, y.
void qqwgltxt(PlotContext* ctx, int code, int x, int y);
// The width of one character code, tenths of a pixel.
std::int32_t qqwtxtex(PlotContext* ctx, int code);
// The glyph verb of the screen driver: one character code with the left
// end of its baseline at x, y in plot units.
void screen_system_glyph(PlotContext* ctx, int code, float x, float y);

// ---- cursor routines

// A mouse event of the current window while a cursor routine waits.
void qqwcursor(ScreenState* s, int code, platform::LParam lparam);
// Shows the current window: its backing bitmap with the overlay lines
// inverted over it.
void qqwoverlay(ScreenState* s);

// ---- options and capabilities

// The clip verb of the pixel devices: the window in plot units as pixels.
void qqpixclip(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode, int grace);
// The pen verbs of the pixel devices (screen and raster): the width in
// pixels (the device scale times the rounded width when the device draws it,
// else 1), caps and joins while the device draws the width.
void pixel_line_width(PlotContext* ctx, float width, bool own);
void pixel_line_cap(PlotContext* ctx, int cap);
void pixel_line_join(PlotContext* ctx, int join);
void qqwcaps(PlotContext* ctx, int* width, int* height, int* depth, int mode);

// The delay of a page end is capped at one hour.
constexpr int kMaxDelayMs = 3600 * 1000;

}  // namespace vk
