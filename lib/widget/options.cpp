// options.cpp: the options of the widget toolkit and the settings of the
// next form and the next widgets (swgopt, swgtyp, swgjus, swgiop, swgpop,
// swgclr, swgmix, swgmrg, swgoff, swgwth, swgspc, swgstp, swgdrw, swgpos,
// swgsiz, swgwin, swgtit, swghlp, swgfnt, swgmod). They store values only;
// the creators, the layout and the window procedure read them.
#include <cmath>
#include <cstring>
#include <string>

#include "core/strutil.h"
#include "platform/window.h"
#include "velorc.h"
#include "widget/controls_adapter.h"
#include "widget/form_background.h"
#include "widget/forms.h"
#include "widget/text_coding.h"
#include "widget/widget_state.h"

namespace vk {
namespace {

using Byte = std::uint8_t WidgetState::*;

// One option of swgopt: its four-letter name, its keyword list and the byte
// the keyword's position (minus one) goes to.
struct ByteOption {
  // Compared for equality with the caller's name after it is cut to four characters and
  // upper-cased, so an entry must be four capitals: "closing" is looked up as "CLOS".
  const char* name;
  // Keywords joined by "+", shorter ones padded with blanks to four characters. Their order fixes
  // the stored numbers, so reordering a list changes what the field means to its readers.
  const char* keys;
  // The number of keywords passed to qqwgkey; it must change together with the list.
  int n;
  // A pointer to member, so that one assignment in swgopt can serve the whole table.
  Byte field;
};

// Similar lists need not share their numbers: under HEAD, COLU is stored as 1 and BOTH as 3, while
// under BORD, BOTH is 1 and COLU is 3. DWGF and DIAL write the same field, so the later call wins.
constexpr ByteOption kOptions[] = {
    {"POSI", "STAN+CENT", 2, &WidgetState::centre_opt},
    {"FILE", "NOFI+FIEL", 2, &WidgetState::file_opt},
    {"MASK", "STAN+USER", 2, &WidgetState::mask_opt},
    {"DWGF", "STAN+TOP ", 2, &WidgetState::dialog_top},
    {"DIAL", "STAN+TOP ", 2, &WidgetState::dialog_top},
    {"CALL", "RETU+CHAN+BOTH", 3, &WidgetState::call_opt},
    {"SCRO", "BUTT+TRAC+END ", 3, &WidgetState::scroll_opt},
    {"CLOS", "QUIT+OK  ", 2, &WidgetState::close_opt},
    {"EDIT", "OFF +ON  ", 2, &WidgetState::table_edit},
    {"FRAM", "OFF +ON  ", 2, &WidgetState::frame_opt},
    {"HEAD", "NONE+COLU+ROWS+BOTH", 4, &WidgetState::table_head},
    {"BORD", "NONE+BOTH+ROWS+COLU", 4, &WidgetState::table_border},
    {"VERI", kMaskKeys, 14, &WidgetState::verify_mask},
    {"SEPA", "STAN+SING+DOUB+DASH+DDAS", 5, &WidgetState::sep_style},
    {"SLID", "VALU+NOVA", 2, &WidgetState::slider_value},
    {"CODI", "ANSI+UTF8+RUSS+GREE", 4, &WidgetState::coding},
};

// The classes of swgtyp, by their first three letters.
struct TypeClass {
  const char* name;
  const char* keys;
  int n;
  Byte field;
};

// HORI is 0 and VERT is 1 for SCA, PBA and SEP, but BOX begins with VERT, so there VERT is 0 and
// HORI is 1.
constexpr TypeClass kTypes[] = {
    {"LIS", "AUTO+SCRO+NOSC+VSCR", 4, &WidgetState::list_type},
    {"BOX", "VERT+HORI+GRID", 3, &WidgetState::box_type},
    {"SCA", "HORI+VERT", 2, &WidgetState::scale_type},
    {"DRA", "NOSC+SCRO", 2, &WidgetState::draw_type},
    {"PBA", "HORI+VERT", 2, &WidgetState::pbar_type},
    {"TAB", "AUTO+SCRO+NOSC", 3, &WidgetState::table_type},
    {"FIL", "OPEN+SAVE", 2, &WidgetState::file_type},
    {"SEP", "HORI+VERT", 2, &WidgetState::sep_type},
    {"POP", "MENU+STRI", 2, &WidgetState::pop_type},
    {"TEX", "EDIT+NOED+PASS", 3, &WidgetState::text_type},
};

// The first `n` characters of a name, upper-cased; shorter names stay short.
std::string upper_prefix(const char* text, std::size_t n) {
  // A null pointer becomes an empty name, which matches no table entry and so ends in the callers'
  // refusal.
  std::string s(text ? text : "");
  if (s.size() > n) s.resize(n);
  qqupstr(s);
  return s;
}

void refuse(const char* prefix, const char* value, const char* caption) {
  std::string message = prefix;
  message += value ? value : "";
  qqwgerr(message.c_str(), caption);
}

// The small tolerance lets in values that rounding has pushed just past 0 or 1. A NaN fails both
// comparisons and is refused.
bool component_ok(float c) { return c >= -0.00001f && c <= 1.00001f; }

// Red goes into the lowest byte, then green, then blue. Adding 0.5 rounds to the nearest step: (1,
// 0.5, 0) gives 255, 128 and 0, hence 0x0080FF. The tolerance of component_ok still lands on 0 or
// 255.
std::uint32_t colour_of(float r, float g, float b) {
  auto byte = [](float c) { return static_cast<std::uint32_t>(static_cast<int>(c * 255.0f + 0.5f)) & 0xFF; };
  return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

}  // namespace

bool widget_colour(float xr, float xg, float xb, std::uint32_t* colour) {
  // The three parts are tested before the result is written, so a refused colour leaves the
  // caller's variable as it was.
  if (!component_ok(xr) || !component_ok(xg) || !component_ok(xb)) return false;
  *colour = colour_of(xr, xg, xb);
  return true;
}

// The pixel spacings from the factors, by the current character size.
void widget_spacings(WidgetState* st) {
  // A positive factor counts character widths, a negative one is a percentage of the screen width:
  // 2 with characters 8 pixels wide gives 16, and -5 on a screen of 1920 pixels gives 96. The
  // limit of -0.001 keeps a slightly negative zero on the character side.
  st->hspace = static_cast<std::int16_t>(st->hspace_factor >= -0.001f ? st->hspace_factor * st->char_width
                                                                       : -st->hspace_factor * st->screen_width / 100.0f);
  // The cast drops the fraction, so a factor of 1.5 with characters 13 pixels high gives 19.
  st->vspace = static_cast<std::int16_t>(st->vspace_factor >= -0.001f ? st->vspace_factor * st->char_height
                                                                       : -st->vspace_factor * st->screen_width / 100.0f);
}

}  // namespace vk

using namespace vk;

extern "C" {

// The table is searched first; the names after it need more than one byte stored from one keyword.
// A keyword that qqwgkey does not find leaves the setting unchanged.
void swgopt(const char* cval, const char* copt) {
  WidgetState* st = qqwgget("swgopt");
  if (!st) return;
  const std::string name = upper_prefix(copt, 4);
  for (const ByteOption& o : kOptions) {
    if (name != o.name) continue;
    const int k = qqwgkey(o.keys, o.n, cval, "swgopt");
    if (k != 0) st->*(o.field) = static_cast<std::uint8_t>(k - 1);
    return;
  }
  if (name == "PBAR") {
    const int k = qqwgkey("NOSM+SMOO+NOBA+BACK+NOFR+FRAM+NOLA+LABE", 8, cval, "swgopt");
    if (k == 0) return;
    // One entry for two keywords of the list above, in the same order; the off word stands before
    // the on word in each pair.
    static constexpr Byte kBar[] = {&WidgetState::pbar_smooth, &WidgetState::pbar_back, &WidgetState::pbar_frame,
                                    &WidgetState::pbar_label};
    // SMOO is keyword 2: (2 - 1) / 2 picks pbar_smooth and the remainder 1 turns it on. NOFR is
    // keyword 5: 4 / 2 picks pbar_frame and the remainder 0 turns it off.
    st->*(kBar[(k - 1) / 2]) = static_cast<std::uint8_t>((k - 1) % 2);
    return;
  }
  if (name == "BACK") {
    // Here the value is no keyword but is handed on as it came.
    load_back_bitmap(st, cval);
    return;
  }
  if (name == "MAIN") {
    if (qqwgkey("FULL", 1, cval, "swgopt") == 0) return;
    const platform::Metrics m = platform::metrics();
    // FULL stores what swgwin would store for the whole screen, measured at the time of this call.
    st->next_x = st->next_y = 0;
    st->next_width = m.screen_width;
    st->next_height = m.screen_height;
    st->pos_set = st->size_set = 1;
    st->centre_opt = 0;
    return;
  }
  // The refused name is shown as the caller wrote it, not in its shortened form.
  refuse("Not allowed parameter ", copt, "swgopt");
}

void swgtyp(const char* ctyp, const char* cwgt) {
  WidgetState* st = qqwgget("swgtyp");
  if (!st) return;
  const std::string name = upper_prefix(cwgt, 3);
  for (const TypeClass& t : kTypes) {
    if (name != t.name) continue;
    const int k = qqwgkey(t.keys, t.n, ctyp, "swgtyp");
    if (k != 0) st->*(t.field) = static_cast<std::uint8_t>(k - 1);
    return;
  }
  if (name == "MAI") {
    // One list serves two independent fields, so setting one leaves the other alone. RESI stands
    // before NORE, so main_resize is 0 for RESI and 1 for NORE.
    const int k = qqwgkey("NOSC+SCRO+RESI+NORE", 4, ctyp, "swgtyp");
    if (k == 1 || k == 2) st->main_scroll = static_cast<std::uint8_t>(k - 1);
    if (k == 3 || k == 4) st->main_resize = static_cast<std::uint8_t>(k - 3);
    return;
  }
  refuse("Not allowed parameter ", cwgt, "swgtyp");
}

// Both keywords are checked before anything is stored; a wrong widget name therefore changes no
// justification.
void swgjus(const char* cjus, const char* cwgt) {
  WidgetState* st = qqwgget("swgjus");
  if (!st) return;
  const int j = qqwgkey("LEFT+CENT+RIGH", 3, cjus, "swgjus");
  if (j == 0) return;
  const int w = qqwgkey("LABE+BUTT+TABL", 3, cwgt, "swgjus");
  if (w == 0) return;
  // The order must follow LABE+BUTT+TABL, since the keyword's position is the index.
  static constexpr Byte kField[] = {&WidgetState::label_just, &WidgetState::button_just, &WidgetState::table_just};
  st->*(kField[w - 1]) = static_cast<std::uint8_t>(j - 1);
}

void swgiop(int nval, const char* copt) {
  WidgetState* st = qqwgget("swgiop");
  if (!st) return;
  const int k = qqwgkey("LIST+TABL+DLIS+VMAR+HMAR+ICON", 6, copt, "swgiop");
  if (k == 0) return;
  if ((k == 1 || k == 2) && nval < 1) qqwgerr("Non positive parameter ", "swgiop");
  // The case numbers are positions in the keyword list, so DLIS arrives as 3 and ICON as 6.
  switch (k) {
    case 1: st->list_rows = nval; break;
    case 2: st->table_rows = nval; break;
    case 3: st->drop_width = nval; break;
    case 6: st->icon_id = nval; break;
    default: break;  // VMAR and HMAR are accepted and keep nothing
  }
}

void swgpop(const char* copt) {
  WidgetState* st = qqwgget("swgpop");
  if (!st) return;
  const int k = qqwgkey("NOOK+NOQU+NOHE+OK  +QUIT+HELP", 6, copt, "swgpop");
  if (k == 0) return;
  static constexpr Byte kField[] = {&WidgetState::menu_ok, &WidgetState::menu_quit, &WidgetState::menu_help};
  // The off words and the on words run in the same order, three apart. NOHE is 3, giving index 2
  // and the value 0; HELP is 6, giving index 2 again and the value 1.
  st->*(kField[(k - 1) % 3]) = static_cast<std::uint8_t>(k > 3 ? 1 : 0);
}

void swgclr(float xr, float xg, float xb, const char* copt) {
  WidgetState* st = qqwgget("swgclr");
  if (!st) return;
  const int k = qqwgkey("BACK+FORE+SCRO+LTEX+PBAR+RESE", 6, copt, "swgclr");
  if (k == 0) return;
  if (k == 6) {
    // RESE clears the marks and leaves the stored colours in place; the three colour arguments are
    // ignored.
    for (std::uint8_t& f : st->colour_set) f = 0;
    return;
  }
  // On a colour out of range neither the slot nor its mark changes, so an earlier colour stays in
  // force.
  if (!widget_colour(xr, xg, xb, &st->colours[k - 1])) {
    qqwgerr("Not allowed parameter", "swgclr");
    return;
  }
  st->colour_set[k - 1] = 1;
}

void swgmix(const char* cval, const char* copt) {
  WidgetState* st = qqwgget("swgmix");
  if (!st) return;
  if (qqwgkey("SEP ", 1, copt, "swgmix") == 0) return;
  // One byte is kept, read as unsigned so that codes above 127 do not turn negative when swghlp
  // compares characters with it. A null or empty string keeps the earlier separator.
  if (cval && cval[0]) st->separator = static_cast<unsigned char>(cval[0]);
}

void swgmrg(int nval, const char* copt) {
  WidgetState* st = qqwgget("swgmrg");
  if (!st) return;
  const int k = qqwgkey("LEFT+TOP +RIGH+BOTT", 4, copt, "swgmrg");
  if (k == 0) return;
  // LEFT, TOP, RIGH and BOTT become 0 to 3, the same slots that swgoff addresses by number.
  st->margins[k - 1] = nval;
  st->margins_set = 1;
}

void swgoff(int nval, int idx) {
  WidgetState* st = qqwgget("swgoff");
  if (!st) return;
  // The index goes straight into the margins, so it is checked before the store.
  if (idx < 0 || idx > 3) {
    qqwgerr("Bad value", "swgoff");
    return;
  }
  st->margins[idx] = nval;
  st->margins_set = 1;
}

void swgwth(int nwth) {
  WidgetState* st = qqwgget("swgwth");
  if (!st) return;
  // Positive widths and -1 to -100 are accepted; a refused value leaves the earlier default.
  if (nwth == 0 || nwth < -100) {
    qqwgerr("Bad value", "swgwth");
    return;
  }
  st->default_width = nwth;
}

void swgspc(float xspc, float yspc) {
  WidgetState* st = qqwgget("swgspc");
  if (!st) return;
  if (xspc < -100.001f || yspc < -100.001f) {
    qqwgerr("Bad value", "swgspc");
    return;
  }
  st->hspace_factor = xspc;
  st->vspace_factor = yspc;
  // The factors must be stored before this call, which reads them from the state and works with
  // the current character size.
  widget_spacings(st);
}

void swgstp(float xstp) {
  WidgetState* st = qqwgget("swgstp");
  if (!st) return;
  if (xstp <= 0.0f) {
    qqwgerr("Non positive paramter", "swgstp");
    return;
  }
  st->scale_step = xstp;
}

void swgdrw(float xf) {
  WidgetState* st = qqwgget("swgdrw");
  if (!st) return;
  if (xf <= 0.0f) {
    qqwgerr("Non positive paramter", "swgdrw");
    return;
  }
  st->draw_factor = xf;
}

void swgpos(int nx, int ny) {
  WidgetState* st = qqwgget("swgpos");
  if (!st) return;
  st->next_x = nx;
  st->next_y = ny;
  st->pos_set = 1;
  // An explicit position cancels an earlier request for centring made through swgopt.
  st->centre_opt = 0;
}

// Position and centring are left alone, so a form can be given a size and still be centred.
void swgsiz(int nw, int nh) {
  WidgetState* st = qqwgget("swgsiz");
  if (!st) return;
  st->next_width = nw;
  st->next_height = nh;
  st->size_set = 1;
}

void swgwin(int nx, int ny, int nw, int nh) {
  WidgetState* st = qqwgget("swgwin");
  if (!st) return;
  st->next_x = nx;
  st->next_y = ny;
  st->next_width = nw;
  st->next_height = nh;
  st->pos_set = st->size_set = 1;
  st->centre_opt = 0;
}

void swgtit(const char* ctit) {
  WidgetState* st = qqwgget("swgtit");
  if (!st) return;
  // The text is converted with the coding in force now, so CODI has to be set before the title. If
  // the conversion yields nothing, the earlier title stays.
  auto wide = qqwgwide(st->coding, ctit, st);
  if (!wide) return;
  // The limit counts converted characters, not bytes of the caller's string, hence the cut after
  // the conversion.
  if (wide->size() > 132) wide->resize(132);
  st->title = *wide;
  st->title_set = 1;
}

void swghlp(const char* chlp) {
  WidgetState* st = qqwgget("swghlp");
  if (!st) return;
  auto wide = qqwgwide(st->coding, chlp, st);
  if (!wide) return;
  // Separators become line ends at this call, so a later swgmix does not affect a help text
  // already stored. With "|" as separator, "a|b" becomes two lines.
  for (char16_t& c : *wide)
    if (c == st->separator) c = u'\n';
  st->help_text = *wide;
  st->has_help_text = true;
}

void swgmod(const char* cmod) {
  WidgetState* st = qqwgget("swgmod");
  if (!st) return;
  const int k = qqwgkey("AUTO+XWIN+ASCI", 3, cmod, "swgmod");
  if (k != 0) st->mode = static_cast<std::uint8_t>(k - 1);
}

// A font comes from one of three places: STANDARD drops the chosen font, a known name and size is
// taken from the cache, and anything else is made and cached. The character size is measured again
// whenever the font changes.
void swgfnt(const char* cfnt, int nsize) {
  WidgetState* st = qqwgget("swgfnt");
  if (!st) return;
  auto wide = qqwgwide(st->coding, cfnt, st);
  if (!wide) return;
  // The name is cut before the search, so that the cached name and the one looked up are cut
  // alike.
  const WideString name = wide->substr(0, 80);
  // Case does not matter here, but the whole name must match, not just its beginning.
  if (upper_prefix(narrow_lossy(name).c_str(), 80) == "STANDARD") {
    if (st->font_mode == 1) {
      st->font.reset();
      st->font_mode = 2;
      font_metrics(nullptr, &st->char_width, &st->char_height);
    }
    return;
  }
  // A widget font is at most this many pixels high either way; a larger
  // size (or none) cannot be loaded, and the earlier font stays.
  constexpr int kLargestFontSize = 1000;
  // The limit also ensures that the size fits the 16-bit cache entry written further down.
  if (nsize == 0 || nsize < -kLargestFontSize || nsize > kLargestFontSize) {
    qqwgerr("Font cannot be loaded", "swgfnt");
    return;
  }
  // The three arrays run in parallel: index i must mean the same font in each. Names are compared
  // with their case, so two spellings make two entries.
  for (std::size_t i = 0; i < st->fonts.size(); ++i) {
    if (st->font_names[i] == name && st->font_sizes[i] == nsize) {
      st->font = st->fonts[i];
      st->font_mode = 1;
      font_metrics(st->font, &st->char_width, &st->char_height);
      return;
    }
  }
  // The font is made before the state is touched; a failure leaves both the current font and the
  // cache as they were.
  controls::ControlFontPtr font = make_widget_font(name, nsize);
  if (!font) {
    qqwgerr("Font cannot be loaded", "swgfnt");
    return;
  }
  // A full cache gives up its hundredth font.
  if (st->fonts.size() >= 100) {
    st->fonts.pop_back();
    st->font_names.pop_back();
    st->font_sizes.pop_back();
  }
  st->fonts.push_back(font);
  st->font_names.push_back(name);
  st->font_sizes.push_back(static_cast<std::int16_t>(nsize));
  st->font = font;
  st->font_mode = 1;
  font_metrics(font, &st->char_width, &st->char_height);
}

}  // extern "C"
