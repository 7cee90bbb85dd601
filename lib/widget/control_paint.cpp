// control_paint.cpp: the controls' classes and creation, fonts, UTF-8 text,
// notifications and painting through the canvas, and the scroll bar that
// several controls draw.
#include <algorithm>
#include <cmath>

#include "raster/canvas.h"
#include "widget/control_base.h"

namespace vk::controls {

// ------------------------------------------------------------------ classes

void register_controls() {
  struct Row {
    const char* name;
    pf::WindowProc proc;
    std::uint32_t background;
  };
  static constexpr Row kClasses[] = {
      {kClassStatic, static_proc, kColourFace},         {kClassButton, button_proc, kColourFace},
      {kClassEdit, edit_proc, kColourWindow},           {kClassListBox, listbox_proc, kColourWindow},
      {kClassComboBox, combobox_proc, kColourFace},     {kClassScrollBar, scrollbar_proc, kColourFace},
      {kClassTrackbar, trackbar_proc, kColourFace},     {kClassProgress, progress_proc, kColourFace},
      {kClassComboList, combo_list_proc, kColourWindow}, {kClassMenuBar, menubar_proc, kColourFace},
      {kClassPopupMenu, popup_menu_proc, kColourFace},   {kClassMessageBox, message_box_proc, kColourFace},
  };
  for (const Row& r : kClasses)
    if (!pf::class_registered(r.name)) pf::register_class({r.name, r.proc, r.background, pf::kCursorArrow});
}

WindowId create_control(const char* cls, const char* text, std::uint32_t style, int x, int y, int width,
                        int height, WindowId parent, int id) {
  register_controls();
  return pf::create_child(cls, text, style, x, y, width, height, parent, id, nullptr);
}

// -------------------------------------------------------------------- fonts

double ControlFont::advance(std::uint32_t code) const {
  auto it = advances_.find(code);
  if (it != advances_.end()) return it->second;
  const double a = face_ ? face_->advance(code) : info_.average_width;
  advances_[code] = a;
  return a;
}

const pf::GlyphImage* ControlFont::glyph(std::uint32_t code) const {
  auto it = glyphs_.find(code);
  if (it != glyphs_.end()) return &it->second;
  pf::GlyphImage g;
  if (!face_ || !face_->glyph(code, 0.0, &g)) return nullptr;
  return &(glyphs_[code] = std::move(g));
}

namespace {

ControlFontPtr open_control_font(const char* face, int height, bool bold, bool italic, bool headless_profile) {
  pf::FontMatch match;
  std::unique_ptr<pf::Font> f;
  if (height != 0 && pf::find_font(face, bold ? pf::kFontWeightBold : pf::kFontWeightRegular, italic, &match))
    f = pf::open_font(match, std::abs(height), height > 0 ? pf::FontHeight::kCell : pf::FontHeight::kEm);
  FontInfo info;
  if (headless_profile) {
    info = {HeadlessProfile::kFontCell, HeadlessProfile::kFontAscent, HeadlessProfile::kExternalLeading,
            HeadlessProfile::kCharWidth};
  } else if (f) {
    const pf::FontMetrics m = f->metrics();
    info.ascent = m.ascent;
    info.height = m.ascent + m.descent;
    info.external_leading = m.external_leading;
    info.average_width = std::max(1, static_cast<int>(std::lround(f->advance('x'))));
  } else {
    // No font system: text takes room but shows nothing.
    const int h = std::max(std::abs(height), 1);
    info = {h, h * 13 / 16, 0, std::max(1, h * 7 / 16)};
  }
  if (!f && !headless_profile && height != 0 && pf::fonts_available()) return nullptr;
  return std::make_shared<ControlFont>(std::move(f), info);
}

}  // namespace

ControlFontPtr standard_font() {
  // One standard font for the thread's controls, kept with its windows.
  const bool headless = pf::presenter_kind() == pf::PresenterKind::kHeadless;
  const char* key = headless ? "controls.font.headless" : "controls.font";
  if (auto kept = pf::thread_resource(key)) return std::static_pointer_cast<ControlFont>(kept);
  ControlFontPtr f = open_control_font("Arial", HeadlessProfile::kFontCell, false, false, headless);
  pf::set_thread_resource(key, f);
  return f;
}

ControlFontPtr create_font(const char* face, int height, bool bold, bool italic) {
  if (!face || height == 0) return nullptr;
  return open_control_font(face, height, bold, italic, false);
}

FontInfo font_info(const ControlFont& font) { return font.info(); }

const ControlFont& font_or_standard(const ControlFontPtr& font) {
  if (font) return *font;
  return *standard_font();
}

int text_width32(const ControlFont& font, std::u32string_view text) {
  double w = 0;
  for (char32_t c : text) w += font.advance(c);
  return static_cast<int>(std::lround(w));
}

int text_width(const ControlFont& font, std::string_view text) { return text_width32(font, decode_utf8(text)); }

// --------------------------------------------------------------------- UTF-8

std::string strip_mnemonic(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 == text.size()) break;
      ++i;
    }
    out.push_back(text[i]);
  }
  return out;
}

std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = n >= 0 && i + static_cast<std::size_t>(std::max(n, 0)) < s.size();
    for (int k = 1; ok && k <= n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d >> 6) != 2) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid.
    if (ok && ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(n) + 1;
  }
  return out;
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// ------------------------------------------------------------ notifications

void notify_parent(WindowId window, int code) {
  const WindowId p = pf::parent(window);
  if (p) pf::send_message(p, pf::kMsgCommand, pf::make_command(pf::control_id(window), code), static_cast<LParam>(window));
}

ControlColours ask_colours(WindowId window, int message, ControlColours defaults) {
  ControlColours c = defaults;
  const WindowId p = pf::parent(window);
  if (!p || !pf::send_message(p, message, reinterpret_cast<WParam>(&c), static_cast<LParam>(window))) return defaults;
  return c;
}

Rect client_of(WindowId window) { return pf::client_rect(window); }

bool handle_font_message(WindowId window, ControlFontPtr* font, int code, WParam wparam, LParam lparam) {
  if (code == pf::kMsgSetFont) {
    const auto* given = reinterpret_cast<const ControlFontPtr*>(wparam);
    *font = given ? *given : nullptr;
    if (lparam) pf::invalidate(window);
    return true;
  }
  return false;
}

// ----------------------------------------------------------------- painting

namespace {

// A canvas on the target, clipped to it.
Canvas canvas_of(const pf::PaintTarget& t) {
  Canvas c(t.bitmap);
  c.set_clip(t.clip.left, t.clip.top, t.clip.right - 1, t.clip.bottom - 1);
  return c;
}

}  // namespace

void paint_fill(const pf::PaintTarget& t, Rect r, std::uint32_t colour) {
  if (!t.bitmap) return;
  Canvas c = canvas_of(t);
  c.fill_rect(r.left + t.origin_x, r.top + t.origin_y, r.right + t.origin_x, r.bottom + t.origin_y, colour);
}

void paint_line(const pf::PaintTarget& t, int x1, int y1, int x2, int y2, std::uint32_t colour) {
  // Horizontal and vertical lines, both ends drawn.
  paint_fill(t, {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1}, colour);
}

void paint_frame(const pf::PaintTarget& t, Rect r, std::uint32_t colour) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  paint_line(t, r.left, r.top, r.right - 1, r.top, colour);
  paint_line(t, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, colour);
  paint_line(t, r.left, r.top, r.left, r.bottom - 1, colour);
  paint_line(t, r.right - 1, r.top, r.right - 1, r.bottom - 1, colour);
}

void paint_edge(const pf::PaintTarget& t, Rect r, bool sunken) {
  const std::uint32_t outer_tl = sunken ? kColourShadow : kColourLight;
  const std::uint32_t outer_br = sunken ? kColourLight : kColourDarkShadow;
  const std::uint32_t inner_tl = sunken ? kColourDarkShadow : kColourFace;
  const std::uint32_t inner_br = sunken ? kColourFace : kColourShadow;
  for (int i = 0; i < 2; ++i) {
    const Rect q = inset(r, i);
    if (q.right <= q.left || q.bottom <= q.top) return;
    const std::uint32_t tl = i == 0 ? outer_tl : inner_tl, br = i == 0 ? outer_br : inner_br;
    paint_line(t, q.left, q.top, q.right - 1, q.top, tl);
    paint_line(t, q.left, q.top, q.left, q.bottom - 1, tl);
    paint_line(t, q.left, q.bottom - 1, q.right - 1, q.bottom - 1, br);
    paint_line(t, q.right - 1, q.top, q.right - 1, q.bottom - 1, br);
  }
}

void paint_focus_rect(const pf::PaintTarget& t, Rect r) {
  if (!t.bitmap || r.right <= r.left || r.bottom <= r.top) return;
  Canvas c = canvas_of(t);
  // Every other pixel of the outline, in black.
  auto dot = [&](int x, int y) {
    if (((x + y) & 1) == 0) c.set_pixel(x + t.origin_x, y + t.origin_y, kColourText);
  };
  for (int x = r.left; x < r.right; ++x) dot(x, r.top), dot(x, r.bottom - 1);
  for (int y = r.top; y < r.bottom; ++y) dot(r.left, y), dot(r.right - 1, y);
}

void paint_image(const pf::PaintTarget& t, int x, int y, const pf::Bitmap& image) {
  if (!t.bitmap) return;
  int dx = x + t.origin_x, dy = y + t.origin_y, sx = 0, sy = 0, w = image.width, h = image.height;
  if (dx < t.clip.left) sx += t.clip.left - dx, w -= t.clip.left - dx, dx = t.clip.left;
  if (dy < t.clip.top) sy += t.clip.top - dy, h -= t.clip.top - dy, dy = t.clip.top;
  w = std::min(w, t.clip.right - dx);
  h = std::min(h, t.clip.bottom - dy);
  if (w > 0 && h > 0) pf::copy_block(*t.bitmap, dx, dy, w, h, image, sx, sy);
}

void draw_text_line(const pf::PaintTarget& t, int x, int y, std::u32string_view text, const ControlFont& font,
                    std::uint32_t colour) {
  if (!t.bitmap) return;
  Canvas c = canvas_of(t);
  double pen = x + t.origin_x;
  const int baseline = y + t.origin_y + font.info().ascent;
  for (char32_t ch : text) {
    if (pen > t.clip.right) break;
    const pf::GlyphImage* g = font.glyph(ch);
    if (g && g->width > 0 && g->height > 0) {
      const int gx = static_cast<int>(std::lround(pen)) + g->left;
      if (gx + g->width >= t.clip.left)
        c.coverage_mask(gx, baseline - g->top, g->coverage.data(), g->width, g->height, g->width, colour);
    }
    pen += font.advance(ch);
  }
}

void paint_text(const pf::PaintTarget& t, Rect r, std::string_view text, const ControlFont* font,
                std::uint32_t colour, int align) {
  const ControlFont& f = font ? *font : *standard_font();
  const std::u32string s = decode_utf8(text);
  const int w = text_width32(f, s);
  int x = r.left;
  if (align == kAlignCenter) x = r.left + (r.right - r.left - w) / 2;
  if (align == kAlignRight) x = r.right - w;
  const int y = r.top + (r.bottom - r.top - f.info().height) / 2;
  pf::PaintTarget cut = t;
  cut.clip = {std::max(t.clip.left, r.left + t.origin_x), std::max(t.clip.top, r.top + t.origin_y),
              std::min(t.clip.right, r.right + t.origin_x), std::min(t.clip.bottom, r.bottom + t.origin_y)};
  if (cut.clip.right <= cut.clip.left || cut.clip.bottom <= cut.clip.top) return;
  draw_text_line(cut, x, y, s, f, colour);
}

// -------------------------------------------------------------- scroll bars

int ScrollGeometry::track_length() const {
  const int len = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  const int arrow = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  return std::max(len - 2 * arrow, 0);
}

int ScrollGeometry::largest_position() const {
  if (page <= 0) return maximum;
  return std::max(minimum, maximum - page + 1);
}

int ScrollGeometry::thumb_length() const {
  const int track = track_length();
  const int arrow = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  const long long span = static_cast<long long>(maximum) - minimum + 1;
  int len = arrow;
  if (page > 0 && span > 0) len = static_cast<int>(std::min<long long>(track, track * page / span));
  return std::clamp(len, std::min(8, track), track);
}

int ScrollGeometry::thumb_start() const {
  const int arrow = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  const int room = track_length() - thumb_length();
  const long long range = static_cast<long long>(largest_position()) - minimum;
  if (range <= 0 || room <= 0) return arrow;
  return arrow + static_cast<int>(room * (static_cast<long long>(std::clamp(position, minimum, largest_position())) -
                                          minimum) / range);
}

int ScrollGeometry::position_at(int along) const {
  const int arrow = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  const int room = track_length() - thumb_length();
  const long long range = static_cast<long long>(largest_position()) - minimum;
  if (room <= 0 || range <= 0) return minimum;
  const long long p = minimum + (static_cast<long long>(std::clamp(along - arrow, 0, room)) * range + room / 2) / room;
  return static_cast<int>(p);
}

ScrollPart ScrollGeometry::part_at(int x, int y) const {
  if (!contains(bar, x, y)) return kPartNone;
  const int along = vertical ? y - bar.top : x - bar.left;
  const int len = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  const int arrow = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  if (along < arrow) return kPartLineUp;
  if (along >= len - arrow) return kPartLineDown;
  const int ts = thumb_start();
  if (along < ts) return kPartPageUp;
  if (along >= ts + thumb_length()) return kPartPageDown;
  return kPartThumb;
}

namespace {

// A small filled triangle pointing up, down, left or right, centred in r.
void paint_arrow(const pf::PaintTarget& t, Rect r, int direction, std::uint32_t colour) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    switch (direction) {
      case 0: paint_line(t, cx - i, cy - 2 + i, cx + i, cy - 2 + i, colour); break;  // up
      case 1: paint_line(t, cx - i, cy + 1 - i, cx + i, cy + 1 - i, colour); break;  // down
      case 2: paint_line(t, cx - 2 + i, cy - i, cx - 2 + i, cy + i, colour); break;  // left
      default: paint_line(t, cx + 1 - i, cy - i, cx + 1 - i, cy + i, colour); break; // right
    }
  }
}

}  // namespace

void paint_scroll_bar(const pf::PaintTarget& t, const ScrollGeometry& g, bool enabled, std::uint32_t channel) {
  const Rect b = g.bar;
  if (b.right <= b.left || b.bottom <= b.top) return;
  paint_fill(t, b, channel);
  const int arrow = g.vertical ? b.right - b.left : b.bottom - b.top;
  const Rect first = g.vertical ? Rect{b.left, b.top, b.right, b.top + arrow} : Rect{b.left, b.top, b.left + arrow, b.bottom};
  const Rect last = g.vertical ? Rect{b.left, b.bottom - arrow, b.right, b.bottom}
                               : Rect{b.right - arrow, b.top, b.right, b.bottom};
  const std::uint32_t ink = enabled ? kColourText : kColourShadow;
  for (const Rect& a : {first, last}) {
    paint_fill(t, a, kColourFace);
    paint_edge(t, a, false);
  }
  paint_arrow(t, first, g.vertical ? 0 : 2, ink);
  paint_arrow(t, last, g.vertical ? 1 : 3, ink);
  if (!enabled || g.maximum <= g.minimum || g.track_length() <= 0) return;
  const int ts = g.thumb_start(), tl = g.thumb_length();
  const Rect thumb = g.vertical ? Rect{b.left, b.top + ts, b.right, b.top + ts + tl}
                                : Rect{b.left + ts, b.top, b.left + ts + tl, b.bottom};
  paint_fill(t, thumb, kColourFace);
  paint_edge(t, thumb, false);
}

}  // namespace vk::controls
