// settings_text.cpp: the character and text settings that fit no row
// shape, and the default steps of the text layer.
#include <cmath>
#include <cstring>

#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "device/driver.h"
#include "text/font.h"
#include "text/text.h"
#include "velorc.h"

namespace vk {

// Step 8 of the defaults: the text angle.
void qqdeftext(PlotContext* ctx, const SettingRow&) { qqsetangle(ctx, 0); }

// Step 8: the control characters of newmix and setmix.
void qqdefmix(PlotContext* ctx, const SettingRow&) { std::memcpy(ctx->control_chars, "[]$/\\", 6); }

// Step 8: formula values, text background and the font kind.
void qqdeftextstate(PlotContext* ctx, const SettingRow&) {
  // The order is that of the slots in texval: H1BR, H2BR, VBRA, WBRA, OPER.
  const float values[5] = {0, 0, 1, 1, 1};
  std::memcpy(ctx->tex_values, values, sizeof values);
  // qqtext calls the background routine for any value other than -1, so 0 would not mean none.
  ctx->text_background = -1;
  ctx->fixed_spacing_width = 0;
  ctx->font_kind = 0;
}

// Step 13: the base alphabet's font.
void qqdeffont(PlotContext* ctx, const SettingRow&) {
  qqstrokefont(ctx, 1);
}

}  // namespace vk

namespace {

vk::PlotContext* any_ctx(const char* name) { return vk::qqctxany(name); }

// 1-based position of key among the "+"-joined list, or 0 after warning 2.
int key_of(vk::PlotContext* ctx, const char* list, int count, const char* key) {
  return vk::qqkeyidx(ctx, list, count, key);
}

// iangle(15) asks for 75 degrees and gets about 3.73; 45 degrees gives 1.
float tan_deg(float deg) { return std::tan(deg * 3.1415927f / 180.0f); }

}  // namespace

extern "C" {

void newmix(void) {
  vk::PlotContext* ctx = any_ctx("newmix");
  // Just the exponent, index and reset characters change; entries 3 and 4 keep their values.
  // Whether the characters act at all is decided by mix_alphabets_on, which is not set here.
  ctx->control_chars[0] = '^';
  ctx->control_chars[1] = '_';
  ctx->control_chars[2] = '%';
}

void setmix(const char* c, const char* ckey) {
  vk::PlotContext* ctx = any_ctx("setmix");
  const int k = key_of(ctx, "EXP +IND +RES +LEG +TEX ", 5, ckey);
  if (k == 0 || !c) return;
  // The keyword's position is the index plus one, so RES, the third, sets control_chars[2], which
  // run_codes reads as the reset character. Only the first character of c counts.
  ctx->control_chars[k - 1] = c[0];
}

void smxalf(const char* calph, const char* cin, const char* cout, int n) {
  vk::PlotContext* ctx = any_ctx("smxalf");
  if (vk::qqchkrng(ctx, n, 1, 6)) return;
  const int k = key_of(ctx, "STAN+GREE+MATH+ITAL+SCRI+RUSS+INST", 7, calph);
  if (k == 0 || !cin || !cout) return;
  // The base alphabet cannot also be a switched one; the slot is left as it was.
  if (k == ctx->base_alphabet) {
    vk::qqwarnc(ctx, 19);
    return;
  }
  ctx->mixed_alphabet[n - 1][0] = k;
  // Going through unsigned char keeps characters above 127 positive, so they can be compared with
  // character codes.
  ctx->mixed_alphabet[n - 1][1] = static_cast<unsigned char>(cin[0]);
  ctx->mixed_alphabet[n - 1][2] = static_cast<unsigned char>(cout[0]);
  ctx->mixed_alphabets_on = 1;
}

void texopt(const char* copt, const char* ctype) {
  vk::PlotContext* ctx = any_ctx("texopt");
  const int item = key_of(ctx, "LIMI+ITAL+BRAC", 3, ctype);
  if (item == 0) return;
  // The item is resolved first because it decides which words are valid for the option: STAN or
  // VECT for brackets, OFF or ON for the other two. Either way the stored value is 0 or 1.
  const int v = item == 3 ? key_of(ctx, "STAN+VECT", 2, copt) : key_of(ctx, "OFF +ON  ", 2, copt);
  if (v == 0) return;
  if (item == 1) ctx->tex_limits = v - 1;
  if (item == 2) ctx->tex_italic = v - 1;
  if (item == 3) ctx->tex_brackets = v - 1;
}

void texval(float x, const char* ckey) {
  vk::PlotContext* ctx = any_ctx("texval");
  const int k = key_of(ctx, "EXP +H1BR+H2BR+VBRA+OPER+WBRA", 6, ckey);
  if (k == 0) return;
  // VBRA and WBRA must be greater than zero; the other values may be zero or negative but must be
  // finite.
  if (!std::isfinite(x) || ((k == 4 || k == 6) && !(x > 0))) {
    vk::qqwarnc(ctx, 2);
    return;
  }
  // tex_values holds H1BR, H2BR, VBRA, WBRA, OPER.
  static constexpr int kSlot[7] = {0, -1, 0, 1, 2, 4, 3};
  // EXP has a field of its own, and its -1 in kSlot must never be used as an index. The keyword
  // order differs from the storage order at the end: OPER is keyword 5 but slot 4, WBRA keyword 6
  // but slot 3.
  if (k == 1)
    ctx->tex_exponent_factor = x;
  else
    ctx->tex_values[kSlot[k]] = x;
}

void txtjus(const char* ckey) {
  vk::PlotContext* ctx = any_ctx("txtjus");
  const int k = key_of(ctx, "LEFT+CENT+RIGH+TOP +MIDD+BOTT", 6, ckey);
  if (k == 0) return;
  // One call changes one axis and leaves the other alone. Both are stored as 0 to 2, and qqmessag
  // takes 0 as no shift, 1 as half and 2 as the full extent.
  if (k <= 3)
    ctx->text_justify_h = k - 1;
  else
    ctx->text_justify_v = k - 4;
}

void chaang(float x) {
  vk::PlotContext* ctx = any_ctx("chaang");
  // Written as a negated range so that NaN, which fails every comparison, is refused as well.
  if (!(x >= -60 && x <= 60)) {
    vk::qqwarnc(ctx, 2);
    return;
  }
  ctx->char_slant = tan_deg(x);  // 1 / tan(90 - x)
}

void chawth(float x) {
  vk::PlotContext* ctx = any_ctx("chawth");
  // Both ends are excluded, and NaN is refused by the negation.
  if (!(x > 0 && x < 2)) {
    vk::qqwarnc(ctx, 2);
    return;
  }
  ctx->char_width = x;
}

void fixspc(float x) {
  vk::PlotContext* ctx = any_ctx("fixspc");
  // Infinity would pass the first test, hence the second.
  if (!(x > 0) || !std::isfinite(x)) {
    vk::qqwarnc(ctx, 2);
    return;
  }
  ctx->fixed_spacing = 1;
  ctx->fixed_spacing_width = x;
}

void iangle(int n) {
  vk::PlotContext* ctx = any_ctx("iangle");
  // The limits keep the angle between 45 and 89 degrees, so the factor runs from 1 to about 57.3
  // and stays clear of the pole at 90.
  if (vk::qqchkrng(ctx, n, 1, 45)) return;
  ctx->italic_factor = tan_deg(static_cast<float>(90 - n));
}

void eushft(const char* ckey, const char* c) {
  vk::PlotContext* ctx = any_ctx("eushft");
  // Until the feature is on, leftover entries are wiped so that they cannot cause a false clash
  // below. This happens before the keyword is checked.
  if (ctx->shift_chars_on != 1) std::memset(ctx->shift_chars, 0, sizeof ctx->shift_chars);
  const int k = key_of(ctx, "GERM+DANI+SPAN+FREN+ACUT+GRAV+CIRC+TURK", 8, ckey);
  if (k == 0 || !c) return;
  for (int i = 0; i < 8; ++i) {
    // One character cannot introduce two kinds of accent. The entry being set is left out of the
    // test, so giving a keyword its present character again is accepted.
    if (i != k - 1 && ctx->shift_chars[i] != 0 && ctx->shift_chars[i] == c[0]) {
      vk::qqwarnc(ctx, 57);
      return;
    }
  }
  ctx->shift_chars[k - 1] = c[0];
  ctx->shift_chars_on = 1;
}

void hwfont(void) {
  vk::PlotContext* ctx = vk::qqgetctx(1, 3, "hwfont");
  if (!ctx) return;
  const vk::DeviceDriver* d = vk::qqcurdrv(ctx);
  // PostScript fonts come first, then a system font, and the stroke font complx when the device
  // has neither.
  if (d->caps & vk::kCapPsFonts) {
    psfont("Times-Roman");
    return;
  }
  // The platform's own font kind is that of the system fonts.
  if (d->system_font) {
    winfnt("Times New Roman");
    return;
  }
  vk::qqstrokefont(ctx, 3);
}

void numode(const char* cdec, const char* cgrp, const char* cpos, const char* cfix) {
  vk::PlotContext* ctx = vk::qqgetctx(1, 3, "numode");
  if (!ctx) return;
  static constexpr char kDec[] = ".,", kGrp[] = "0 .,", kPos[] = "0 +", kFix[] = "01";
  // The four choices are independent: an unknown word leaves its own character unchanged while the
  // others still take effect. A stored '0' in the grouping and sign places is what number_mode
  // reads as none.
  if (int k = key_of(ctx, "POIN+COMM", 2, cdec)) ctx->number_mode[0] = kDec[k - 1];
  if (int k = key_of(ctx, "NONE+SPAC+POIN+COMM", 4, cgrp)) ctx->number_mode[1] = kGrp[k - 1];
  if (int k = key_of(ctx, "NONE+SPAC+PLUS", 3, cpos)) ctx->number_mode[2] = kPos[k - 1];
  if (int k = key_of(ctx, "NOEQ+EQUA", 2, cfix)) ctx->number_mode[3] = kFix[k - 1];
}

}
