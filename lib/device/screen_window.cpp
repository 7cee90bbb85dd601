// screen_window.cpp: the screen state on the device record, and the screen
// windows: opening at velini, sizes and places, backing bitmaps, selection,
// hiding, titles, closing, and the public routines for several windows.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "raster/device_record.h"
#include "device/records.h"
#include "device/devtable.h"
#include "device/screen_state.h"
#include "platform/platform.h"
#include "velorc.h"

namespace vk {

namespace pf = platform;

namespace {

// Manages up to eight screen windows for one device record; one slot is current, and its bitmap is
// what draw_dc draws into. qqwopen readies the state, the window class and the palette, then calls
// qqwslot, which works out the geometry, creates or adopts a window and gets its bitmap from
// qqwbmap. The device record holds the area and clip of the current window, so qqwselect reloads
// them from the slot on a switch. opnwin, clswin and selwin call qqpenflush and qqwupdat before
// the current window changes, then set colour and scale for the new one. qqwkeep and
// restore_window carry page and scale values per window.
constexpr const char* kClassName = "velmain";

// Yields null when the context, its record or the state is missing; unlike qqwscreen it does not
// create the state.
ScreenState* state_of(PlotContext* ctx) {
  return ctx && ctx->device_record ? ctx->device_record->screen_state : nullptr;
}

// Devices 72 to 79 map to slots 0 to 7, so 74 gives slot 2; other device numbers share slot 0.
int slot_of_device(int device) { return device >= 72 && device <= 79 ? device - 72 : 0; }

// "VELKOR", " GL" for OpenGL, a blank and the window number, and a suffix.
std::string base_title(const char* prefix, int number, const char* suffix = "") {
  std::string t = prefix;
  t += std::to_string(number);
  t += suffix;
  return t;
}

void set_title_cut(WindowId w, const std::string& text, std::size_t limit) {
  pf::set_title(w, text.substr(0, limit).c_str());
}

// Releases a slot's bitmap and window (a kept outside window is not
// destroyed).
void release_slot(ScreenState* s, WindowSlot& slot) {
  // The draw context must let go of the bitmap before the reset below frees it, or current_bitmap
  // and draw_dc would point at freed memory.
  if (s->current_bitmap == slot.slot_bitmap.get()) {
    s->current_bitmap = nullptr;
    s->draw_dc.set_bitmap(nullptr);
  }
  slot.slot_bitmap.reset();
  if (!slot.external && slot.slot_window) pf::destroy_window(slot.slot_window);
  slot.slot_window = 0;
}

// Title of a window that stops being current.
void title_idle(ScreenState* s, int k) {
  // Callers pass previous_slot unchecked, so an index outside the eight slots ends here.
  if (k < 0 || k > 7) return;
  WindowSlot& p = s->slots[k];
  if (p.open && !p.has_own_title && !p.external) set_title_cut(p.slot_window, base_title(s->rules->title, k + 1), 80);
}

}  // namespace

// ---------------------------------------------------------------- the record

ScreenState* qqwscreen(PlotContext* ctx) {
  // Makes the state on first use and hands back the same one afterwards; null means that the
  // record or the state could not be had.
  DeviceRecord* r = qqwalloc(ctx);
  if (!r) return nullptr;
  if (r->screen_state) return r->screen_state;
  auto* s = new (std::nothrow) ScreenState;
  if (!s) return nullptr;
  // Stored before the reset, because qqwscrreset reaches the state through the record.
  r->screen_state = s;
  qqwscrreset(r);
  return s;
}

// Restores just the pen cap and join; windows, bitmaps and palette stay as they are.
void qqwscrreset(DeviceRecord* r) {
  if (!r || !r->screen_state) return;
  r->screen_state->pen_style_cap = kLineCapSquare;
  r->screen_state->pen_style_join = kLineJoinBevel;
}

void qqwfree(PlotContext* ctx, DeviceRecord* r) {
  if (!r) return;
  ScreenState* s = r->screen_state;
  if (!s) return;
  // Bitmaps kept for outside windows are dropped here, since qqwclose deals only with the slots.
  for (ExternalBacking& e : s->external_records) e.bitmap.reset();
  s->external_records.clear();
  // Must run before the delete, as it releases the windows through r->screen_state.
  qqwclose(ctx, r);
  delete s;
  r->screen_state = nullptr;
}

// Moves the bitmap of slot k into an external record, so that it outlives the slot's use. A record
// whose window is 0 is free and is taken again before the list grows.
void qqwextsave(DeviceRecord* r, int k) {
  ScreenState* s = r ? r->screen_state : nullptr;
  if (!s || k < 0 || k > 7) return;
  WindowSlot& slot = s->slots[k];
  ExternalBacking* e = nullptr;
  for (ExternalBacking& x : s->external_records)
    if (!x.window) {
      e = &x;
      break;
    }
  try {
    if (!e) e = &s->external_records.emplace_back();
  } catch (const std::bad_alloc&) {
    return;  // the drawing is not kept
  }
  // The bitmap is about to belong to the external record, so drawing is detached from it first.
  if (s->current_bitmap == slot.slot_bitmap.get()) {
    s->current_bitmap = nullptr;
    s->draw_dc.set_bitmap(nullptr);
  }
  e->window = slot.slot_window;
  // The move leaves the slot without a bitmap, so a later release_slot cannot free the kept one.
  e->bitmap = std::move(slot.slot_bitmap);
  e->visible_width = slot.visible_width;
  e->visible_height = slot.visible_height;
  e->bitmap_width = slot.bitmap_width;
  e->bitmap_height = slot.bitmap_height;
  e->scrolled = slot.scrolled;
}

void qqwextfree(DeviceRecord* r, WindowId window) {
  ScreenState* s = r ? r->screen_state : nullptr;
  // Window 0 marks a free record, so it is refused as a search value.
  if (!s || !window) return;
  for (ExternalBacking& e : s->external_records)
    if (e.window == window) {
      // The record stays in the list with window 0, ready for qqwextsave to fill again.
      e.bitmap.reset();
      e.window = 0;
    }
}

// ------------------------------------------------------------------ opening

void qqwclass(PlotContext*, DeviceRecord* r) {
  // The state must exist already; qqwopen makes it through qqwscreen before calling here.
  ScreenState* s = r->screen_state;
  if (!s->class_registered) {
    const std::uint32_t bg = r->reversed ? pf::rgb(255, 255, 255) : 0;
    // A class of this name that is already registered counts as success. The background is fixed
    // at this point, which is why qqwopen sets reversed beforehand.
    if (pf::register_class({kClassName, qqwproc, bg, s->cursor_shape}) || pf::class_registered(kClassName))
      s->class_registered = 1;
  }
  const pf::Metrics m = pf::metrics();
  r->screen_width = m.screen_width;
  r->screen_height = m.screen_height;
  r->bits_per_pixel = m.bits_per_pixel;
}

// Returns 0 on success and 1 when the state or the first window cannot be made; the output sizes
// are then zero unless a window was reached.
int qqwopen(PlotContext* ctx, int device, int page_w, int page_h, int setting, int x, int y, int w, int h,
            int* depth, int clrmod, int* width_out, int* height_out, int x11mod, int code) {
  *width_out = *height_out = 0;
  ScreenState* s = qqwscreen(ctx);
  if (!s) return 1;
  DeviceRecord* r = ctx->device_record;
  r->screen_active = 1;
  s->show_window = 1;
  // x11mod 1 turns backing off, and 3 creates the window without showing it.
  s->backing = x11mod != 1;
  if (x11mod == 3) s->show_window = 0;
  // The decimal digits of code are separate options: units 2 means reversed, tens give the
  // placement, hundreds the popup flag. For example, 152 is reversed, placed by rule 5 and a
  // popup.
  r->reversed = code % 10 == 2;
  s->placement = static_cast<std::uint8_t>((code / 10) % 10);
  s->popup = static_cast<std::uint8_t>((code / 100) % 10);
  // A page size given to pagwin earlier does not carry over into a newly opened plot.
  s->pagwin_set = 0;
  qqwclass(ctx, r);
  s->colour_mode = static_cast<std::uint8_t>(std::clamp(clrmod, 0, 2));
  s->main_slot = slot_of_device(device);
  // The table is filled once per state, so opening again keeps colours that were set before.
  if (!s->palette_made) {
    s->palette_made = 1;
    const int bpp = r->bits_per_pixel;
    // Depth picks mode and size: 4 bits give mode 2 with 16 entries, 8 bits mode 1 with 129, more
    // than 8 bits mode 3 with 256, and the rest mode 0 with none.
    if (bpp == 4) s->palette_mode = 2, s->palette_size = 16;
    else if (bpp == 8) s->palette_mode = 1, s->palette_size = 129;
    else if (bpp > 8) s->palette_mode = 3, s->palette_size = 256;
    else s->palette_mode = 0, s->palette_size = 0;
    for (PaletteEntry& e : s->palette_entries) e = {0, 0, 0, 0};
    s->pen = CanvasPen{};
    s->pen.colour = pf::rgb(255, 255, 255);
  }
  // Done on each open, outside the block above, because reversed can differ from one open to the
  // next.
  if (s->palette_mode == 3) {
    const std::uint8_t v = r->reversed ? 255 : 0;
    s->palette_entries[0] = {v, v, v, 0};
  }
  *depth = r->bits_per_pixel;
  if (qqwslot(ctx, device, page_w, page_h, setting, x, y, w, h, width_out, height_out) != 0) return 1;
  // Set only once the first window exists; opnwin refuses with warning 56 while it is clear.
  s->opened = 1;
  return 0;
}

int qqwslot(PlotContext* ctx, int device, int page_w, int page_h, int setting, int x, int y, int w, int h,
            int* width_out, int* height_out) {
  // Setting 0 derives size and position from the page, 1 takes both from the caller, and other
  // values take the size but compute the position.
  ScreenState* s = state_of(ctx);
  DeviceRecord* r = ctx->device_record;
  if (!s) return 1;
  pf::Metrics m = pf::metrics();
  // A popup has no frame or caption, so zeros let the formulas below serve both styles.
  if (s->popup) m.frame_width = m.frame_height = m.caption_height = 0;
  const int W = m.screen_width, H = m.screen_height, F = m.frame_width, G = m.frame_height,
            C = m.caption_height;
  // An outside window that is not scrolled keeps its own size, so no geometry is computed for it.
  if (!(s->external && !s->scrolled_widget)) {
    if (setting == 0) {
      // The page sides are divisors below, so they must not be zero.
      page_w = std::max(page_w, 1);
      page_h = std::max(page_h, 1);
      // The longer page side sets the window size and the other follows in proportion. On a screen
      // 1080 high, a 2100 by 2970 page on a device other than kScreen gets h = 720 and w = 509.
      if (page_w <= page_h) {
        h = device != dev::kScreen ? 2 * H / 3 : H - C - 2 * G;
        w = static_cast<int>(static_cast<double>(h) * page_w / page_h + 0.5);
      } else {
        w = device != dev::kScreen ? 2 * W / 3 : W - 2 * F;
        h = static_cast<int>(static_cast<double>(w) * page_h / page_w + 0.5);
      }
    } else {
      // Leaves room for frame and caption, so the outer window is no larger than the screen.
      w = std::min(w, W - 2 * F);
      h = std::min(h, H - 2 * G - C);
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (setting != 1) {
      // Placements 1 to 5 are lower right, upper right, upper left, lower left and centre; the
      // second switch applies the same scheme to y.
      switch (s->placement) {
        case 1: case 2: x = W - w - 2 * F; break;
        case 3: case 4: x = 0; break;
        case 5: x = (W - w) / 2 - F; break;
        default:
          // Without a placement the device number decides: 72 goes right, 74 left, 76 to the
          // centre. Later devices step away by sixteenths of the screen, so 78 on a width of 1600
          // gives x = 200 + F.
          if (device == 72 || device == 73 || device == 80 || device == 81) x = W - w - 2 * F;
          else if (device == 76) x = (W - w) / 2 - F;
          else if (device == 74 || device == 75) x = 0;
          else x = (device - 76) * W / 16 + F;
      }
      switch (s->placement) {
        case 1: case 4: y = H - h - 2 * G - C; break;
        case 2: case 3: y = 0; break;
        case 5: y = (H - h) / 2 - G - C / 2; break;
        default:
          if (device == 72 || device == 75 || device == 80 || device == 81) y = H - h - 2 * G - C;
          else if (device == 76) y = (H - h) / 2 - G - C / 2;
          else if (device == 73 || device == 74) y = 0;
          else y = (device - 76) * H / 16 + C + G - 1;
      }
      // Large windows and low device numbers can give negative positions, which are pulled back to
      // the screen edge.
      x = std::max(x, 0);
      y = std::max(y, 0);
    }
  }
  const int k = slot_of_device(device);
  s->current_slot = k;
  WindowSlot& slot = s->slots[k];
  // Opening a slot again first frees its old bitmap and window, so neither is lost when the fields
  // are overwritten.
  if (slot.open) release_slot(s, slot);
  slot.open = 1;
  slot.kept = 0;
  slot.scrolled = s->scrolled_widget;
  slot.hidden = 0;
  slot.own_title.clear();
  slot.has_own_title = false;
  // The window that was current loses its " / Working" suffix.
  if (s->previous_slot != k && !s->external) title_idle(s, s->previous_slot);
  s->previous_slot = k;
  s->opening = 1;
  if (s->external) {
    slot.slot_window = s->external_window;
    slot.external = 1;
  } else {
    slot.external = 0;
    const std::string t = s->popup ? std::string(" ") : base_title(s->rules->title, k + 1, " / Working");
    const std::uint32_t style = s->popup ? pf::kStylePopup : pf::kStyleOverlapped;
    // The outer size adds two frames and the caption, so that the client area comes to w by h.
    const WindowId win = pf::create_window(kClassName, t.c_str(), style, x, y, w + 2 * F, h + C + 2 * G, 0, ctx);
    if (!win) {
      char text[64] = "Window cannot be created:";
      qqaddint(text, errno, 63);
      pf::message_box(text, "velini");
      // The slot was marked open above, so a failed creation has to undo that.
      slot.open = 0;
      return 1;
    }
    slot.slot_window = win;
    if (s->show_window) {
      pf::show_window(win, true);
      pf::bring_to_front(win);
    }
  }
  s->current_window = slot.slot_window;
  // The real client size is asked for, since the window may not have got the size requested.
  const pf::Rect cr = pf::client_rect(slot.slot_window);
  int cw = cr.right, ch = cr.bottom;
  // A scrolled outside window draws on the full w by h, of which the client area shows only a
  // part.
  if (slot.external && slot.scrolled) cw = w, ch = h;
  // Must be set before the qqwbmap call below, which sizes a scrolled window's bitmap from these
  // fields.
  r->area_width = cw;
  r->area_height = ch;
  slot.open_width = slot.client_width = cw;
  slot.open_height = slot.client_height = ch;
  *width_out = cw;
  *height_out = ch;
  if (slot.external) {
    // A drawing kept earlier for this window is released before a new bitmap is made for it.
    qqwextfree(r, slot.slot_window);
    qqwbmap(ctx, slot.slot_window);
  } else if (!slot.slot_bitmap) {
    // The window procedure makes the bitmap at creation; a window made
    // before the procedure saw the context gets it here.
    qqwbmap(ctx, slot.slot_window);
  }
  // The main window's close control is disabled, just as clswin refuses to close that window.
  if (k == s->main_slot && !slot.external) pf::enable_close(slot.slot_window, false);
  r->clip_x1 = 0;
  r->clip_y1 = 0;
  // Clip limits are inclusive pixel positions, so a width of 800 ends at 799.
  r->clip_x2 = r->area_width - 1;
  r->clip_y2 = r->area_height - 1;
  slot.clip[0] = 0;
  slot.clip[1] = 0;
  slot.clip[2] = r->clip_x2;
  slot.clip[3] = r->clip_y2;
  s->draw_dc.clear_clip();
  return 0;
}

// Fills the current slot, whichever window is passed, so current_slot must be set first.
void qqwbmap(PlotContext* ctx, WindowId window) {
  ScreenState* s = state_of(ctx);
  if (!s) return;
  DeviceRecord* r = ctx->device_record;
  WindowSlot& slot = s->slots[s->current_slot];
  const pf::Rect cr = pf::client_rect(window);
  slot.visible_width = cr.right;
  slot.visible_height = cr.bottom;
  int bw = cr.right, bh = cr.bottom;
  if (slot.external && s->scrolled_widget) bw = std::max(bw, r->area_width), bh = std::max(bh, r->area_height);
  // A client area of zero size still gets a bitmap of one pixel.
  bw = std::max(bw, 1);
  bh = std::max(bh, 1);
  // Depths other than 8 and 16 are stored with 32 bits, so a 24-bit screen uses 32.
  const int bits = r->bits_per_pixel == 8 ? 8 : r->bits_per_pixel == 16 ? 16 : 32;
  try {
    slot.slot_bitmap = std::make_unique<pf::Bitmap>(bw, bh, bits);
  } catch (const std::exception&) {
    slot.slot_bitmap.reset();
    pf::message_box("Cannot create Bitmap", "velini");
    pf::post_quit(0);
    return;
  }
  pf::Bitmap* b = slot.slot_bitmap.get();
  // The colour table is copied into the bitmap when it is made.
  for (int i = 0; i < 256; ++i)
    b->palette[i] = pf::rgb(s->palette_entries[i].red, s->palette_entries[i].green, s->palette_entries[i].blue);
  slot.bitmap_width = bw;
  slot.bitmap_height = bh;
  s->current_bitmap = b;
  s->draw_dc.set_bitmap(b);
  s->draw_dc.set_pen(s->pen);
  // A new bitmap shows colour 0 of the table; an outside window keeps what
  // it showed before.
  const std::uint32_t bg = s->palette_mode == 1 || s->palette_mode == 2
                               ? 0x01000000u
                               : pf::rgb(s->palette_entries[0].red, s->palette_entries[0].green,
                                         s->palette_entries[0].blue);
  pf::clear_bitmap(*b, bg);
  if (slot.external) {
    // If the platform returns no screen image, the bitmap stays in the background colour.
    if (const pf::Bitmap* shown = pf::headless_screen(window)) pf::copy_block(*b, 0, 0, bw, bh, *shown, 0, 0);
  }
}

// ------------------------------------------------------------------ closing

void qqwclose1(PlotContext* ctx, int n) {
  ScreenState* s = state_of(ctx);
  if (!s || n < 1 || n > 8) return;
  WindowSlot& slot = s->slots[n - 1];
  // Cleared before qqwselect runs, which would otherwise set a title on the window just destroyed.
  slot.open = 0;
  slot.own_title.clear();
  slot.has_own_title = false;
  if (s->rules->fonts_per_window) s->font_made = 0;
  release_slot(s, slot);
  // Gives drawing a target again if the closed window was current; it returns at once if the main
  // window is current already.
  qqwselect(ctx, s->main_slot + 1);
}

// Works from r and not from the context's record. It releases all slots and the font but keeps the
// state itself, so a later qqwopen can use it again.
void qqwclose(PlotContext* ctx, DeviceRecord* r) {
  ScreenState* s = r ? r->screen_state : nullptr;
  if (!s) return;
  for (WindowSlot& slot : s->slots) {
    slot.own_title.clear();
    slot.has_own_title = false;
  }
  for (int k = 0; k < 8; ++k) {
    WindowSlot& slot = s->slots[k];
    if (slot.open || slot.slot_window || slot.slot_bitmap) release_slot(s, slot);
    slot.open = 0;
    slot.kept = 0;
  }
  s->font_made = 0;
  s->font.reset();
  if (s->opened) s->opened = 0;
  s->current_window = 0;
  // The windows of the class are destroyed before it is unregistered. If that fails the flag stays
  // set, and the next qqwclass does not register again.
  if (s->class_registered && pf::unregister_class(kClassName)) s->class_registered = 0;
  s->rules = &kScreenWindowRules;
  (void)ctx;
}

void qqwselect(PlotContext* ctx, int n) {
  ScreenState* s = state_of(ctx);
  // Selecting the current window does nothing, so its live area and clip on the record are not
  // overwritten.
  if (!s || n < 1 || n > 8 || n - 1 == s->current_slot) return;
  DeviceRecord* r = ctx->device_record;
  s->previous_slot = s->current_slot;
  s->current_slot = n - 1;
  WindowSlot& slot = s->slots[n - 1];
  s->current_window = slot.slot_window;
  s->current_bitmap = slot.slot_bitmap.get();
  s->draw_dc.set_bitmap(s->current_bitmap);
  s->client_pair[0] = slot.visible_width;
  s->client_pair[1] = slot.visible_height;
  // Drawing reads area and clip from the record, so they must follow the slot.
  r->area_width = slot.open_width;
  r->area_height = slot.open_height;
  r->clip_x1 = slot.clip[0];
  r->clip_y1 = slot.clip[1];
  r->clip_x2 = slot.clip[2];
  r->clip_y2 = slot.clip[3];
  s->draw_dc.clear_clip();
  WindowSlot& prev = s->slots[s->previous_slot];
  // Windows with their own title keep it, as do outside windows; the others swap the " / Working"
  // suffix.
  if (prev.open && !prev.external && !prev.has_own_title)
    set_title_cut(prev.slot_window, base_title(kScreenWindowRules.title, s->previous_slot + 1), 40);
  if (slot.open && !slot.external && !slot.has_own_title)
    set_title_cut(slot.slot_window, base_title(kScreenWindowRules.title, n, " / Working"), 40);
}

void qqwhide(PlotContext* ctx, int n, int flag) {
  ScreenState* s = state_of(ctx);
  if (!s || n < 1 || n > 8) return;
  WindowSlot& slot = s->slots[n - 1];
  // Repeating the same state does not touch the window again.
  if (slot.hidden == (flag != 0)) return;
  slot.hidden = flag != 0;
  pf::show_window(slot.slot_window, !slot.hidden);
}

int qqwisopen(PlotContext* ctx, int n) {
  // Number 0 counts as open even when there is no screen state.
  if (n == 0) return 1;
  ScreenState* s = state_of(ctx);
  if (!s || n < 1 || n > 8) return 0;
  // A kept slot counts as not open, which lets opnwin use its number again.
  return s->slots[n - 1].open && !s->slots[n - 1].kept;
}

void qqwtitle(PlotContext* ctx, const char* text) {
  ScreenState* s = state_of(ctx);
  if (!s || !text) return;
  WindowSlot& slot = s->slots[s->current_slot];
  if (!slot.open) return;
  pf::set_title(slot.slot_window, text);
  slot.own_title = text;
  // This flag stops title_idle and qqwselect from replacing the text when the window changes.
  slot.has_own_title = true;
}

int qqwicon(PlotContext* ctx, const char* file) {
  ScreenState* s = state_of(ctx);
  if (!s || !s->class_registered) return 1;
  return pf::set_class_icon(kClassName, file) ? 0 : 1;
}

// Saves the context's present values for window n and makes n the number that winid reports;
// restore_window is the reverse.
void qqwkeep(PlotContext* ctx, int n, float scale) {
  ScreenState* s = state_of(ctx);
  if (!s || n < 1 || n > 8) return;
  const int i = n - 1;
  s->window_number = n;
  s->win_scale[i] = scale;
  // Clamped before the narrowing cast, so 40000 is stored as 32767 and does not wrap to a negative
  // value.
  s->win_x[i] = static_cast<std::int16_t>(std::clamp(ctx->plot_window_x, -32768, 32767));
  s->win_y[i] = static_cast<std::int16_t>(std::clamp(ctx->plot_window_y, -32768, 32767));
  s->win_w[i] = static_cast<std::int16_t>(std::clamp(ctx->plot_window_width, -32768, 32767));
  s->win_h[i] = static_cast<std::int16_t>(std::clamp(ctx->plot_window_height, -32768, 32767));
  s->win_page_w[i] = ctx->page_width;
  s->win_page_h[i] = ctx->page_height;
}

// ----------------------------------------------------------- public routines

namespace {

// Prologue of the window routines: levels 1-3 and a screen device.
PlotContext* window_routine(const char* name) {
  PlotContext* ctx = qqgetctx(1, 3, name);
  if (!ctx) return nullptr;
  if (ctx->device_number > 100) {
    qqwarnc(ctx, 56);
    return nullptr;
  }
  return ctx;
}

void warn_window(PlotContext* ctx, int code, const char* head, int n, const char* tail) {
  char text[81];
  qqstrcpy(text, head, 80);
  qqaddint(text, n, 80);
  qqstrcat(text, tail, 80);
  qqwarn(ctx, code, text);
}

// Back to the values window n was opened with.
void restore_window(PlotContext* ctx, ScreenState* s, int n) {
  const int i = n - 1;
  // Keeps winid in step with the window whose values are being restored.
  s->window_number = n;
  ctx->device_scale = s->win_scale[i];
  ctx->plot_window_x = s->win_x[i];
  ctx->plot_window_y = s->win_y[i];
  ctx->plot_window_width = s->win_w[i];
  ctx->plot_window_height = s->win_h[i];
  ctx->page_width = s->win_page_w[i];
  ctx->page_height = s->win_page_h[i];
}

}  // namespace

}  // namespace vk

using namespace vk;

extern "C" void opnwin(int n) {
  PlotContext* ctx = qqgetctx(1, 3, "opnwin");
  if (!ctx || qqchkrng(ctx, n, 1, 8) != 0) return;
  if (ctx->device_number > 100) return qqwarnc(ctx, 56);
  ScreenState* s = state_of(ctx);
  if (!s || !s->opened) return qqwarnc(ctx, 56);
  if (s->slots[n - 1].open && !s->slots[n - 1].kept)
    return warn_window(ctx, 133, "Window", n, " is already open");
  // The size from pagwin replaces the page size for this window and for later ones, until the next
  // qqwopen clears it.
  if (s->pagwin_set) {
    ctx->page_width = s->pagwin_width;
    ctx->page_height = s->pagwin_height;
  }
  // Pending output belongs to the old window, so it goes out before qqwslot switches the bitmap.
  qqpenflush(ctx);
  qqwupdat(ctx);
  int setting = ctx->window_mode, x = 0, y = 0, w = 0, h = 0;
  if (setting == 1) x = ctx->window_x, y = ctx->window_y;
  if (setting != 0) w = ctx->window_width, h = ctx->window_height;
  int cw = 0, ch = 0;
  // Window n is device 71 + n: window 2 is device 73, slot 1, at the upper right by default.
  if (qqwslot(ctx, 71 + n, ctx->page_width, ctx->page_height, setting, x, y, w, h, &cw, &ch) != 0) return;
  qqwcolour(ctx, ctx->current_colour);
  float pw = static_cast<float>(std::max(ctx->page_width, 1)), ph = static_cast<float>(std::max(ctx->page_height, 1));
  if (ctx->page_rotation == 1) std::swap(pw, ph);
  // A client area of one pixel must not give a scale of zero.
  const float cw1 = static_cast<float>(std::max(cw - 1, 1)), ch1 = static_cast<float>(std::max(ch - 1, 1));
  // The smaller ratio makes the whole page fit. A 2970 by 2100 page in 891 by 631 pixels compares
  // 890/2970 = 0.2997 with 630/2100 = 0.3 and takes the first.
  float scale = std::min(cw1 / pw, ch1 / ph);
  // Scale mode 0 adds an upper limit, taken from the client extent along the longer page side.
  if (ctx->scale_mode == 0) scale = std::min(scale, ctx->scale_factor * (pw > ph ? cw1 : ch1) / 2969.0f);
  ctx->device_scale = scale;
  ctx->plot_window_x = x;
  ctx->plot_window_y = y;
  ctx->plot_window_width = cw;
  ctx->plot_window_height = ch;
  // Comes last because qqwkeep reads the window position and size from the context fields set just
  // above.
  qqwkeep(ctx, n, scale);
}

extern "C" void clswin(int n) {
  PlotContext* ctx = window_routine("clswin");
  if (!ctx || qqchkrng(ctx, n, 1, 8) != 0) return;
  // Device 75 makes window 4 the main one; a device outside 72 to 79 has window 1, matching
  // main_slot + 1.
  const int main = ctx->device_number >= 72 && ctx->device_number <= 79 ? ctx->device_number - 71 : 1;
  if (n == main) return warn_window(ctx, 134, "The Main Window", n, " cannot be closed");
  ScreenState* s = state_of(ctx);
  if (!s || !qqwisopen(ctx, n)) return warn_window(ctx, 135, "Window", n, " is not open");
  qqpenflush(ctx);
  qqwupdat(ctx);
  qqwclose1(ctx, n);
  qqwcolour(ctx, ctx->current_colour);
  // qqwclose1 has gone back to the main window, so the context must take its scale and page as
  // well.
  restore_window(ctx, s, main);
}

extern "C" void selwin(int n) {
  PlotContext* ctx = window_routine("selwin");
  if (!ctx || qqchkrng(ctx, n, 1, 8) != 0) return;
  ScreenState* s = state_of(ctx);
  if (!s || !qqwisopen(ctx, n)) return warn_window(ctx, 135, "Window", n, " is not open");
  qqpenflush(ctx);
  qqwupdat(ctx);
  // Runs after the flush, so that pending lines land in the window they were drawn for.
  qqwselect(ctx, n);
  qqwcolour(ctx, ctx->current_colour);
  restore_window(ctx, s, n);
}

extern "C" void hidwin(int n, const char* key) {
  PlotContext* ctx = window_routine("hidwin");
  if (!ctx || qqchkrng(ctx, n, 1, 8) != 0) return;
  const int i = qqkeyidx(ctx, "NO  +YES ", 2, key);
  if (i == 0) return;
  if (!state_of(ctx) || !qqwisopen(ctx, n)) return warn_window(ctx, 135, "Window", n, " is not open");
  // The key index is 1 for NO and 2 for YES, so subtracting one gives the hide flag.
  qqwhide(ctx, n, i - 1);
}

extern "C" int winid(void) {
  PlotContext* ctx = qqgetctx(1, 3, "winid");
  if (!ctx) return 0;
  ScreenState* s = state_of(ctx);
  // Gives 0 when there is no screen state, a number no window has.
  return s ? s->window_number : 0;
}

extern "C" void wintit(const char* text) {
  PlotContext* ctx = window_routine("wintit");
  if (!ctx || !text) return;
  qqwtitle(ctx, text);
}

extern "C" void winico(const char* file) {
  PlotContext* ctx = window_routine("winico");
  if (!ctx) return;
  // A null name and a failed load end in the same warning.
  if (!file || qqwicon(ctx, file) != 0) qqwarn(ctx, 56, "Icon file could not be loaded");
}

extern "C" void pagwin(int nw, int nh) {
  PlotContext* ctx = qqctxany("pagwin");
  if (nw <= 0 || nh <= 0) {
    qqwarni(ctx, 2, std::min(nw, nh));
    return;
  }
  // Creates the state if need be, so the call does not depend on an open window.
  ScreenState* s = qqwscreen(ctx);
  if (!s) return qqwarnc(ctx, 53);
  // Stored one less than given, so 3000 becomes 2999, and opnwin copies that into page_width.
  s->pagwin_width = nw - 1;
  s->pagwin_height = nh - 1;
  s->pagwin_set = 1;
}
