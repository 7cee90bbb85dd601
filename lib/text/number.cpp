// number.cpp: number and nlnumb: a real number as text in one of five
// formats, drawn or measured by the text core.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "text/text.h"
#include "velorc.h"

namespace vk {
namespace {

// Turns a real number into text and hands that text to a callback that either draws or measures
// it. The public calls check the digit count and enter with_number, which has build compose the
// string, switches on the context settings the chosen format needs, runs the callback and puts the
// settings back. Drawing and measuring share this path, so a measured length belongs to the same
// string under the same settings. The text lives in a local buffer and is valid only while the
// callback runs.
constexpr int kNumberText = 96;

// Applies the decimal, grouping and sign characters of numode to a number
// text in place (size bytes available).
void number_mode(const char* mode, char* text, int size) {
  char* dot = std::strchr(text, '.');
  // The decimal character goes in first because the grouping below searches for mode[0], not for a
  // dot.
  if (dot) *dot = mode[0];
  if (mode[1] != '0') {
    char buf[kNumberText];
    const char* p = text;
    int o = 0;
    // A minus is copied ahead of the loop so that it does not count as a digit when the groups are
    // formed.
    if (*p == '-') buf[o++] = *p++;
    const char* point = std::strchr(p, mode[0]);
    const int m = point ? static_cast<int>(point - p) : static_cast<int>(std::strlen(p));
    for (int i = 0; i < m && o < kNumberText - 2; ++i) {
      buf[o++] = p[i];
      // Integer digits are grouped from the right: a separator follows when the digits still to
      // come are a multiple of three. With comma and point as mode[0] and mode[1], -1234567.8912
      // becomes -1.234.567,891.2.
      const int left = m - 1 - i;
      if (left > 0 && left % 3 == 0) buf[o++] = mode[1];
    }
    if (point) {
      buf[o++] = *point;
      const char* q = point + 1;
      for (int i = 0; q[i] && o < kNumberText - 2; ++i) {
        // Decimals are grouped from the left, away from the decimal character.
        if (i > 0 && i % 3 == 0) buf[o++] = mode[1];
        buf[o++] = q[i];
      }
    }
    buf[o] = 0;
    qqstrcpy(text, buf, size - 1);
  }
  // The leading character comes after grouping, which skips only a minus and would count a plus as
  // a digit. Zero gets it too.
  if (mode[2] != '0' && text[0] != '-') {
    char buf[kNumberText];
    buf[0] = mode[2];
    qqstrcpy(buf + 1, text, kNumberText - 2);
    qqstrcpy(text, buf, size - 1);
  }
}

// Builds the text of x with ndig decimals in the current format.
void build(PlotContext* ctx, float x, int ndig, char* out, int size) {
  const char e = ctx->control_chars[0], r = ctx->control_chars[2];
  const int fmt = ctx->number_format;
  char digits[kNumberText];
  char expo[40] = "";
  if (fmt == 0 || fmt == 3) {
    qqfltstr(x, ndig, digits, 51, 0);
  } else {
    int ex = 0;
    float mant = x;
    // Zero and non-finite values keep exponent 0, since their logarithm gives nothing that could
    // be converted to an int.
    if (x != 0 && std::isfinite(x)) {
      // floor, not truncation, keeps the mantissa at 1 or above for small numbers: 0.00123 has
      // logarithm -2.91, so the exponent is -3 and the mantissa 1.23.
      ex = static_cast<int>(std::floor(std::log10(std::fabs(x))));
      mant = static_cast<float>(x / std::pow(10.0, ex));
      char probe[64];
      qqfltstr(mant, ndig, probe, sizeof probe, 0);
      // The mantissa is tried at the requested decimals: 9996 with two decimals gives 9.996, which
      // rounds to 10.00, so the exponent becomes 4 and 0.9996 prints as 1.00.
      if (std::fabs(std::atof(probe)) >= 10.0) {  // rounding gave 10.0
        ++ex;
        mant = static_cast<float>(x / std::pow(10.0, ex));
      }
    }
    qqfltstr(mant, ndig, digits, 51, 0);
    char num[16];
    qqintstr(ex, num, sizeof num, 0, 0);
    if (fmt == 1)
      std::snprintf(expo, sizeof expo, "*10%c%s%c", e, num, r);
    else if (fmt == 2)
      std::snprintf(expo, sizeof expo, "E%s", num);
    else
      std::snprintf(expo, sizeof expo, "{D}10%c%s%c", e, num, r);
  }
  // Only the mantissa, or in format 3 the whole exponent, gets the separators and sign; the power
  // of ten in expo stays plain.
  number_mode(ctx->number_mode, digits, sizeof digits);
  if (fmt == 3)
    std::snprintf(out, static_cast<std::size_t>(size), "10%c%s%c", e, digits, r);
  else
    std::snprintf(out, static_cast<std::size_t>(size), "%s%s", digits, expo);
}

// Runs fn on the number's text with the temporary settings of its format.
template <class Fn>
void with_number(PlotContext* ctx, float x, int ndig, Fn fn) {
  char text[kNumberText + 16];
  build(ctx, x, ndig, text, sizeof text);
  const std::int32_t mix = ctx->mix_alphabets_on, fixed = ctx->fixed_spacing;
  const float fixed_w = ctx->fixed_spacing_width;
  const std::int32_t mixed_on = ctx->mixed_alphabets_on;
  std::int32_t slot0[3];
  std::memcpy(slot0, ctx->mixed_alphabet[0], sizeof slot0);
  std::int32_t others[5][3];
  std::memcpy(others, ctx->mixed_alphabet[1], sizeof others);
  // begin_work copies these two fields at the start of each text, so they have to be set before fn
  // runs.
  if (ctx->number_mode[3] == '1') {
    ctx->fixed_spacing = 1;
    ctx->fixed_spacing_width = 0.7f;
  }
  // Without this flag run_codes would draw the exponent and reset characters that build puts
  // around the power instead of acting on them.
  if (ctx->number_format != 0) ctx->mix_alphabets_on = 1;
  // Format 4 writes {D}, so slot 0 is lent to alphabet 3 with braces as its switch characters, and
  // the other five slots are emptied so that a user's own switch characters cannot act inside the
  // number.
  if (ctx->number_format == 4) {
    ctx->mixed_alphabets_on = 1;
    ctx->mixed_alphabet[0][0] = 3;
    ctx->mixed_alphabet[0][1] = '{';
    ctx->mixed_alphabet[0][2] = '}';
    std::memset(ctx->mixed_alphabet[1], 0, sizeof others);
  }
  fn(text);
  ctx->mix_alphabets_on = mix;
  ctx->fixed_spacing = fixed;
  ctx->fixed_spacing_width = fixed_w;
  ctx->mixed_alphabets_on = mixed_on;
  std::memcpy(ctx->mixed_alphabet[0], slot0, sizeof slot0);
  std::memcpy(ctx->mixed_alphabet[1], others, sizeof others);
}

}  // namespace

int qqnumlen(PlotContext* ctx, float x, int ndig) {
  int len = 0;
  with_number(ctx, x, ndig, [&](const char* text) { len = qqtxtlen(ctx, text); });
  return len;
}

void qqnumout(PlotContext* ctx, float x, int ndig, int nx, int ny) {
  with_number(ctx, x, ndig, [&](const char* text) { qqtext(ctx, text, nx, ny); });
}

}  // namespace vk

extern "C" {

void number(float x, int ndig, int nx, int ny) {
  vk::PlotContext* ctx = vk::qqgetctx(1, 3, "number");
  if (!ctx) return;
  // The range is tested before any setting is touched; outside it the call warns and draws
  // nothing.
  if (ndig < -1 || ndig > 100) {
    vk::qqwarni(ctx, 2, ndig);
    return;
  }
  vk::with_number(ctx, x, ndig, [&](const char* text) { vk::qqmessag(ctx, text, nx, ny); });
}

int nlnumb(float x, int ndig) {
  vk::PlotContext* ctx = vk::qqgetctx(1, 3, "nlnumb");
  if (!ctx) return 0;
  // A refused digit count gives length 0.
  if (ndig < -1 || ndig > 100) {
    vk::qqwarni(ctx, 2, ndig);
    return 0;
  }
  int len = 0;
  vk::with_number(ctx, x, ndig, [&](const char* text) { len = vk::qqtxtlen(ctx, text); });
  return len;
}

}
