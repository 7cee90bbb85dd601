// control_base.h: what the controls share inside lib/widget: their fonts,
// UTF-8 text, notifications, colours, painting and the scroll bar that
// list boxes, drop-down lists and the scroll-bar control draw alike.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fonts.h"
#include "platform/window.h"
#include "widget/controls.h"

namespace vk::controls {

namespace pf = vk::platform;

class ControlFont {
 public:
  ControlFont(std::unique_ptr<pf::Font> face, const FontInfo& info) : face_(std::move(face)), info_(info) {}
  const FontInfo& info() const { return info_; }
  double advance(std::uint32_t code) const;
  // The glyph of a character (cached); null when the font has none.
  const pf::GlyphImage* glyph(std::uint32_t code) const;

 private:
  std::unique_ptr<pf::Font> face_;
  FontInfo info_;
  mutable std::map<std::uint32_t, pf::GlyphImage> glyphs_;
  mutable std::map<std::uint32_t, double> advances_;
};

// UTF-8 to code points (each invalid byte becomes U+FFFD) and back.
std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view text);
// A menu or button text as shown: the ampersand that marks a mnemonic is
// dropped ("&&" shows one).
std::string strip_mnemonic(std::string_view text);

// The font a control draws with: its own, else the standard font.
const ControlFont& font_or_standard(const ControlFontPtr& font);
int text_width32(const ControlFont& font, std::u32string_view text);
// Draws one line with its top at y (the baseline at y + ascent).
void draw_text_line(const pf::PaintTarget& t, int x, int y, std::u32string_view text, const ControlFont& font,
                    std::uint32_t colour);

// Sends the parent kMsgCommand with the control's identifier and the code.
void notify_parent(WindowId window, int code);
// Asks the parent for the colours of a control (kMsgCtlColor*).
ControlColours ask_colours(WindowId window, int message, ControlColours defaults);
// The control's client rectangle.
Rect client_of(WindowId window);
// The font a control keeps for kMsgSetFont, kMsgGetFont; true when taken.
bool handle_font_message(WindowId window, ControlFontPtr* font, int code, WParam wparam, LParam lparam);

// A rectangle moved and shrunk.
inline Rect inset(Rect r, int d) { return {r.left + d, r.top + d, r.right - d, r.bottom - d}; }
inline bool contains(Rect r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Painting in a control's own client pixels.
void paint_line(const pf::PaintTarget& t, int x1, int y1, int x2, int y2, std::uint32_t colour);
void paint_frame(const pf::PaintTarget& t, Rect r, std::uint32_t colour);
// Copies an image with its top left at x, y, cut to the clip.
void paint_image(const pf::PaintTarget& t, int x, int y, const pf::Bitmap& image);

// ------------------------------------------------------------- scroll bars

// The width of a vertical (height of a horizontal) scroll bar.
inline constexpr int kScrollBarSize = 17;

enum ScrollPart : int { kPartNone, kPartLineUp, kPartLineDown, kPartPageUp, kPartPageDown, kPartThumb };

struct ScrollGeometry {
  Rect bar;           // the whole bar
  bool vertical = true;
  int minimum = 0, maximum = 0, page = 0, position = 0;
  // The thumb's extent along the bar (pixels from the bar's start).
  int thumb_start() const;
  int thumb_length() const;
  int track_length() const;  // between the arrows
  ScrollPart part_at(int x, int y) const;
  // The position for a thumb whose start lies at a pixel along the bar.
  int position_at(int along) const;
  int largest_position() const;  // maximum - page + 1 (at least minimum) with a page, else maximum
};

// The channel is the bar's background between its arrows.
void paint_scroll_bar(const pf::PaintTarget& t, const ScrollGeometry& g, bool enabled,
                      std::uint32_t channel = kScrollChannel);

// The window procedures of the classes.
std::intptr_t static_proc(WindowId w, int code, WParam wparam, LParam lparam);
std::intptr_t button_proc(WindowId w, int code, WParam wparam, LParam lparam);
std::intptr_t edit_proc(WindowId w, int code, WParam wparam, LParam lparam);
std::intptr_t listbox_proc(WindowId w, int code, WParam wparam, LParam lparam);
std::intptr_t combobox_proc(WindowId w, int code, WParam wparam, LParam lparam);
std::intptr_t combo_list_proc(WindowId w, int code, WParam wparam, LParam lparam);
std::intptr_t scrollbar_proc(WindowId w, int code, WParam wparam, LParam lparam);
std::intptr_t trackbar_proc(WindowId w, int code, WParam wparam, LParam lparam);
std::intptr_t progress_proc(WindowId w, int code, WParam wparam, LParam lparam);
std::intptr_t menubar_proc(WindowId w, int code, WParam wparam, LParam lparam);
std::intptr_t popup_menu_proc(WindowId w, int code, WParam wparam, LParam lparam);
std::intptr_t message_box_proc(WindowId w, int code, WParam wparam, LParam lparam);

inline constexpr const char* kClassComboList = "velkor.combolist";
inline constexpr const char* kClassMenuBar = "velkor.menubar";
inline constexpr const char* kClassPopupMenu = "velkor.popupmenu";
inline constexpr const char* kClassMessageBox = "velkor.messagebox";

// The record of a control, kept on its window.
template <typename T>
T* record(WindowId w) {
  return static_cast<T*>(pf::window_data(w));
}

// Makes a control's record when its window is created: true for that
// message (which is then handled).
template <typename T>
bool made_record(WindowId w, int code) {
  if (code != pf::kMsgCreate) return false;
  pf::set_window_data(w, std::make_shared<T>());
  return true;
}

}  // namespace vk::controls
