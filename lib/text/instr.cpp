// instr.cpp: instruction codes: the small command language of the
// instruction alphabet, acting on the working fields of the text.
#include <cmath>
#include <cstring>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "text/codes.h"
#include "text/font.h"
#include "pen/pen.h"
#include "text/text.h"

namespace vk {
namespace {

// Reading an instruction ends in one of these outcomes, and the outcome steers the whole command:
// parse() classifies the text after the letter, and qqinstr() then lets each letter decide what a
// missing, reset, whole or decimal parameter means. kBad stops the instruction before any letter
// is handled. Results are left in the working fields of the context, where later instructions pick
// them up.
enum class Param { kNone, kReset, kInt, kReal, kBad };

// Parses the parameter: digits, "-" anywhere makes it negative, "."
// starts the decimals. Values saturate instead of overflowing.
Param parse(const char* p, int n, double* value) {
  if (n == 0) return Param::kNone;
  // A leading X decides alone; whatever follows it is not looked at.
  if (p[0] == 'X' || p[0] == 'x') return Param::kReset;
  double v = 0, scale = 0.1;
  bool neg = false, dot = false, digits = false;
  for (int i = 0; i < n; ++i) {
    const char c = p[i];
    if (c == '-') {
      neg = true;
    } else if (c == '.') {
      dot = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (!dot) {
        v = v < 1e9 ? v * 10 + (c - '0') : 1e10;
      } else {
        // Each decimal weighs a tenth of the one before: "1.25" gives 1 + 2*0.1 + 5*0.01.
        v += (c - '0') * scale;
        scale /= 10;
      }
    } else {
      return Param::kBad;
    }
  }
  // A lone "-" is bad, while a lone "." passes as the real number 0.
  if (!digits && !dot) return Param::kBad;
  *value = neg ? -v : v;
  return dot ? Param::kReal : Param::kInt;
}

// The point at distance d from the text start along the baseline.
void at_distance(const PlotContext* ctx, float d, float* x, float* y) {
  *x = ctx->text_start_x + d * ctx->text_cos;
  *y = ctx->text_start_y - d * ctx->text_sin;
}

// Draws from the given distance up to the current position, less the gap that follows the last
// character. Line i lies i*d off the baseline, positive being up, so with h = 40 and d = -0.2h two
// lines fall 8 and 16 below it. Raise and offset shift the lines along with the glyphs.
void underline(PlotContext* ctx, float from, float d, int lines) {
  float x1, y1;
  at_distance(ctx, from, &x1, &y1);
  const float x2 = ctx->text_pos_x - ctx->char_gap * ctx->text_cos;
  const float y2 = ctx->text_pos_y + ctx->char_gap * ctx->text_sin;
  for (int i = 1; i <= lines; ++i) {
    const float u = static_cast<float>(i) * d + ctx->glyph_raise + ctx->glyph_offset;
    const float ux = -u * ctx->text_sin, uy = -u * ctx->text_cos;
    qqsegmnt(ctx, qqnint(x1 + ux) - ctx->page_origin_x, qqnint(y1 + uy) - ctx->page_origin_y,
             qqnint(x2 + ux) - ctx->page_origin_x, qqnint(y2 + uy) - ctx->page_origin_y);
  }
}

}  // namespace

void qqinstr(PlotContext* ctx, const char* buffer, int length) {
  if (length < 1) return;
  hand_over_glyphs(ctx);  // the instruction may change the colour or draw
  char text[kInstrCapacity + 1];
  const int n = length > kInstrCapacity ? kInstrCapacity : length;
  std::memcpy(text, buffer, static_cast<std::size_t>(n));
  // The warnings take this copy as a string, so it needs its terminator; longer instructions are
  // cut to the capacity.
  text[n] = 0;
  const char letter = qqupper(text[0]);
  double v = 0;
  const Param p = parse(text + 1, n - 1, &v);
  if (p == Param::kBad) {
    qqwarns(ctx, 43, text);
    return;
  }
  // h is the current height, H the saved one. Both are read before the switch, so a case that
  // changes the height still computes with the old value.
  const float h = static_cast<float>(ctx->text_height);
  const float H = static_cast<float>(ctx->saved_height);
  const float fv = static_cast<float>(v);
  // Without a parameter k is 1, so a plain C, F, G, P, J, L or V means one unit or tab 1.
  const int k = p == Param::kInt ? static_cast<int>(v) : 1;
  // A missing parameter passes; only decimals and X are refused.
  auto need_int = [&]() {
    if (p == Param::kReal || p == Param::kReset) {
      qqwarns(ctx, 45, text);
      return false;
    }
    return true;
  };
  // Tabs count from 1, while the array is indexed with k - 1.
  auto tab_ok = [&]() {
    if (k < 1 || k > kTabStops) {
      qqwarns(ctx, 44, text);
      return false;
    }
    return true;
  };
  switch (letter) {
    case 'A':
      qqadvance(ctx, p == Param::kNone ? h : p == Param::kReset ? 0 : fv * h);
      break;
    case 'C':
      if (!need_int()) return;
      qqalpsel(ctx, ctx->instr_alphabet);
      qqadvance(ctx, static_cast<float>(k) * ctx->char_gap);
      break;
    case 'D':
      // The raise is set, not added to. A positive factor scales the saved height, a negative one
      // the current height: with H = 40 and h = 24, D0.5 lowers by 20 and D-0.5 by 12.
      ctx->glyph_raise = p == Param::kNone ? -H : p == Param::kReset ? 0 : fv > 0 ? -fv * H : -std::fabs(fv) * h;
      break;
    case 'U':
      ctx->glyph_raise = p == Param::kNone ? H : p == Param::kReset ? 0 : fv > 0 ? fv * H : std::fabs(fv) * h;
      break;
    case 'E':
    case 'I':
      if (p == Param::kInt || p == Param::kReal) {
        qqwarns(ctx, 43, text);
        return;
      }
      if (p == Param::kReset) {
        ctx->glyph_raise = 0;
        qqsetheight(ctx, ctx->saved_height);
      } else {
        // Unlike D and U this adds to the raise, so exponents and indices can be nested. With h =
        // 40, E raises by 30 and asks for height 24.
        ctx->glyph_raise += letter == 'E' ? 0.75f * h : -0.35f * h;
        qqsetheight(ctx, qqnint(0.6f * h));
      }
      break;
    case 'F': {
      if (!need_int()) return;
      float blank;
      if (ctx->work_fixed_on) {
        // With fixed spacing the blank follows from the cell and no alphabet needs selecting;
        // otherwise it is the blank width read after selecting the instruction alphabet.
        blank = ctx->work_fixed_spacing * ctx->fixed_cell * ctx->work_width * (h - 1);
      } else {
        qqalpsel(ctx, ctx->instr_alphabet);
        blank = static_cast<float>(ctx->blank_width) * ctx->glyph_scale_x;
      }
      qqadvance(ctx, static_cast<float>(k) * blank);
      break;
    }
    case 'G':
    case 'T': {
      if (!need_int()) return;
      float d;
      if (letter == 'G') {
        if (!tab_ok()) return;
        d = ctx->tab_stops[k - 1];
      } else {
        // A plain T returns to the text start, so k's default of 1 must not be used here.
        d = p == Param::kNone ? 0 : static_cast<float>(k);
      }
      at_distance(ctx, d, &ctx->text_pos_x, &ctx->text_pos_y);
      break;
    }
    case 'P': {
      if (!need_int() || !tab_ok()) return;
      const float dx = ctx->text_pos_x - ctx->text_start_x, dy = ctx->text_pos_y - ctx->text_start_y;
      // The straight distance from the text start does not depend on the text angle; G and the
      // underlines measure from the same point.
      ctx->tab_stops[k - 1] = std::sqrt(dx * dx + dy * dy);
      break;
    }
    case 'H':
      if (p == Param::kReset)
        qqsetheight(ctx, ctx->saved_height);
      else
        qqsetheight(ctx, p == Param::kNone ? qqnint(0.6f * h) : fv > 0 ? qqnint(fv * h) : qqnint(std::fabs(fv) * H));
      break;
    case 'J':
    case 'L':
    case 'V':
      // Measuring leaves before the parameter checks, so it gives no warnings for these letters.
      if (ctx->measure_only) return;
      if (!need_int() || !tab_ok()) return;
      underline(ctx, ctx->tab_stops[k - 1], letter == 'V' ? 0.5f * h : -0.2f * h, letter == 'J' ? 2 : 1);
      break;
    case 'K':
      ctx->work_fixed_on = p == Param::kReset ? 0 : 1;
      // X switches fixed spacing off but keeps the last spacing value.
      if (p != Param::kReset) ctx->work_fixed_spacing = p == Param::kNone ? 0.8f : fv;
      ctx->selected_slot = 0;
      break;
    case 'M':
      if (p == Param::kReset) {
        // Only the choice is stored here; C, F and S select the alphabet when they run.
        ctx->instr_alphabet = ctx->base_alphabet;
      } else if (p == Param::kNone) {
        ctx->instr_alphabet = 1;
      } else {
        if (!need_int()) return;
        if (k < 1 || k > 6) {
          qqwarns(ctx, 43, text);
          return;
        }
        ctx->instr_alphabet = k;
      }
      break;
    case 'N':
      if (p == Param::kReset) {
        qqdcolour(ctx, ctx->saved_colour);
      } else {
        // A plain N passes this check and sets colour 1.
        if (!need_int()) return;
        if (k < 0 || k > 255) {
          qqwarns(ctx, 43, text);
          return;
        }
        qqflush(ctx);
        qqdcolour(ctx, k);
      }
      break;
    case 'O':
      ctx->glyph_offset = p == Param::kNone ? h : p == Param::kReset ? 0 : fv * h;
      break;
    case 'R':
      if (p != Param::kNone) {
        qqwarns(ctx, 43, text);
        return;
      }
      // The offset set by O is left alone; only raise and height return to normal.
      ctx->glyph_raise = 0;
      qqsetheight(ctx, ctx->saved_height);
      break;
    case 'S': {
      if (!need_int()) return;
      // A plain S means symbol 0, not k's default of 1.
      const int sym = p == Param::kNone ? 0 : k;
      if (sym < 0 || sym > 21) {
        qqwarns(ctx, 43, text);
        return;
      }
      qqalpsel(ctx, ctx->instr_alphabet);
      if (!ctx->measure_only) {
        const std::int32_t size = ctx->symbol_size;
        const float ang = ctx->symbol_angle;
        // The symbol borrows the text's height and angle, and the caller's settings are put back
        // after drawing.
        ctx->symbol_size = ctx->text_height;
        ctx->symbol_angle = static_cast<float>(ctx->text_angle);
        // The centre lies half a height along and half a height above the baseline: 20 and 20 for
        // h = 40, before raise and offset.
        const float u = h / 2 + ctx->glyph_raise + ctx->glyph_offset;
        const float sx = ctx->text_pos_x + h / 2 * ctx->text_cos - u * ctx->text_sin;
        const float sy = ctx->text_pos_y - h / 2 * ctx->text_sin - u * ctx->text_cos;
        qqflush(ctx);
        qqdsymb(ctx, sym, qqnint(sx) - ctx->page_origin_x, qqnint(sy) - ctx->page_origin_y);
        ctx->symbol_size = size;
        ctx->symbol_angle = ang;
      }
      // Also runs when only measuring, so the measured length includes the symbol.
      qqadvance(ctx, h + ctx->char_gap);
      break;
    }
    case 'W':
      // X returns to the text's own width, whereas no parameter means the neutral 1; Y follows the
      // same pattern with 0.
      ctx->work_width = p == Param::kNone ? 1.0f : p == Param::kReset ? ctx->char_width : fv;
      ctx->selected_slot = 0;
      break;
    case 'Y':
      ctx->work_spacing = p == Param::kNone ? 0.0f : p == Param::kReset ? ctx->char_spacing : fv;
      ctx->selected_slot = 0;
      break;
    case 'Z':
      if (p == Param::kNone) {
        ctx->work_slant = 0;
      } else if (p == Param::kReset) {
        ctx->work_slant = ctx->char_slant;
      } else {
        if (fv < -60 || fv > 60) {
          qqwarns(ctx, 43, text);
          return;
        }
        // The slant is kept as a tangent, so Z45 gives about 1; angles under half a degree count
        // as upright.
        ctx->work_slant = std::fabs(fv) < 0.5f ? 0.0f : std::tan(fv * 3.1415927f / 180.0f);
      }
      break;
    default:
      qqwarns(ctx, 46, text);
      break;
  }
}

}  // namespace vk
