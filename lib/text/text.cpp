// text.cpp: the text core: messag, nlmess, height, angle, the per-character
// output with the choice of font kind, and the stroke branch that draws a
// glyph of the current stroke font.
#include "text/text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "core/checks.h"
#include "core/strutil.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "device/psfont.h"
#include "text/codes.h"
#include "text/font.h"
#include "text/system_font.h"
#include "pen/pen.h"
#include "text/text_hooks.h"
#include "velorc.h"

namespace vk {
namespace {

// Draws a text or measures its length, character by character. Both uses decode the string into
// the shared code buffer, set up working fields in the context, and send each code through
// qqchrout, which picks a hardware or a stroke glyph and advances the text position; measure_only
// decides whether anything is drawn. PostScript glyphs are not drawn at once but collected in a
// pending run, which must be handed over before other output or a change of size. Height and
// colour altered inside a text are put back at its end. With tex_mode on, qqtex takes the place of
// the per-character loop.
constexpr int kContinue = 999;

// Adds a glyph of the current PostScript font at the text position with
// advance width w to the pending run; a glyph whose shared values differ
// from the run's starts a new one.
void place_glyph(PlotContext* ctx, int code, float w) {
  PendingGlyphs& p = ctx->pending_glyphs;
  const PsFontSettings* fs = qqpsfset(ctx);
  const int font = fs ? fs->ps_font_index : 0;
  const float height = static_cast<float>(ctx->text_height);
  const float angle = static_cast<float>(ctx->text_angle);
  const float raise = ctx->glyph_raise + ctx->glyph_offset;
  const float cell = ctx->work_fixed_on == 1 ? ctx->work_fixed_spacing * ctx->fixed_cell * ctx->work_width * (height - 1) : 0.0f;
  // The comparison is exact, so any difference in these values, however small, starts a new run.
  const bool same = p.font == font && p.height == height && p.angle == angle && p.sin_a == ctx->text_sin &&
                    p.cos_a == ctx->text_cos && p.raise == raise && p.cell == cell && p.char_width == ctx->char_width;
  // A full buffer is also handed over. The hand-over sets the count to 0, which makes the next
  // block take the shared values from this glyph.
  if (p.count == kCodeCapacity || (p.count > 0 && !same)) hand_over_glyphs(ctx);
  if (p.count == 0) {
    p.font = font;
    p.height = height;
    p.angle = angle;
    p.sin_a = ctx->text_sin;
    p.cos_a = ctx->text_cos;
    p.raise = raise;
    p.cell = cell;
    p.char_width = ctx->char_width;
  }
  p.codes[p.count] = code;
  // Each glyph keeps its own position, so the caller may advance the text position right away.
  p.x[p.count] = ctx->text_pos_x;
  p.y[p.count] = ctx->text_pos_y;
  p.width[p.count] = w;
  ++p.count;
}

// The working fields of a new text.
void begin_work(PlotContext* ctx) {
  // -1 means no glyph has gone before, so stroke_glyph adds no extra gap at the start of a text.
  ctx->prev_not_found = -1;
  ctx->selected_slot = 0;
  // The reset character and end_work both return to this height.
  ctx->saved_height = ctx->text_height;
  ctx->current_alphabet = ctx->instr_alphabet = ctx->base_alphabet > 0 ? ctx->base_alphabet : 1;
  ctx->shift_active = 0;
  ctx->instr_length = ctx->instr_letters = 0;
  ctx->saved_colour = ctx->current_colour;
  // The cell and gap calculations read these copies, so a change to the fixed-spacing fields has
  // to be made before this point.
  ctx->work_fixed_on = ctx->fixed_spacing;
  ctx->work_fixed_spacing = ctx->fixed_spacing_width;
  ctx->work_spacing = ctx->char_spacing;
  ctx->work_width = ctx->char_width;
  ctx->work_slant = ctx->char_slant;
  ctx->glyph_raise = ctx->glyph_offset = 0;
  // Callers subtract the last gap from the end position, so a text that places no glyph must leave
  // it at 0.
  ctx->char_gap = 0;
  ctx->exponent_seen = ctx->index_seen = 0;
  ctx->ps_font_switched = 0;
}

// Height and colour back to their values at the start of the text.
void end_work(PlotContext* ctx) {
  // Setting the height can notify the driver or remake a system font, so it is done only when the
  // height really changed.
  if (ctx->text_height != ctx->saved_height) qqsetheight(ctx, ctx->saved_height);
  if (ctx->current_colour != ctx->saved_colour) qqdcolour(ctx, ctx->saved_colour);
  if (ctx->ps_font_switched) {
    // qqpsalpha goes by the saved font name, so it still switches back although the flag is
    // already cleared.
    ctx->ps_font_switched = 0;
    qqpsalpha(ctx, 1);
  }
}

int decode(PlotContext* ctx, const char* text) {
  // A null or empty text gives 0, and the callers then return before they touch the text position.
  if (!text) return 0;
  int n = qqutfdec(ctx, text, ctx->code_buffer, kCodeCapacity, ctx->char_coding);
  if (n <= 0) return 0;
  // This may change the number of codes, so code_count is set after it.
  qqeushft(ctx, ctx->code_buffer, &n);
  ctx->code_count = n;
  return n;
}

bool outside_page(const PlotContext* ctx, float x, float y) {
  // Points exactly on the page edge count as inside.
  return x < 0 || x > static_cast<float>(ctx->page_width) || y < 0 || y > static_cast<float>(ctx->page_height);
}

void page_warning(PlotContext* ctx, const char* what, float x, float y) {
  char text[64];
  std::snprintf(text, sizeof text, "%s (%5d/%5d) out of page", what, static_cast<int>(qqnint(x)),
                static_cast<int>(qqnint(y)));
  qqwarn(ctx, 193, text);
}

// The exponent, index and reset characters of mixed alphabets; with
// move false only the height changes (nlmess).
void run_codes(PlotContext* ctx, bool move, float* longest) {
  const signed char exp_c = static_cast<signed char>(ctx->control_chars[0]);
  const signed char ind_c = static_cast<signed char>(ctx->control_chars[1]);
  const signed char res_c = static_cast<signed char>(ctx->control_chars[2]);
  // Sum of the vertical moves made since the last reset, so that a single reset undoes nested
  // exponents and indices.
  float pending = 0;
  for (int i = 0; i < ctx->code_count; ++i) {
    const int code = ctx->code_buffer[i];
    if (ctx->mix_alphabets_on && !ctx->shift_active) {
      const signed char c = static_cast<signed char>(code);
      const float h = static_cast<float>(ctx->text_height);
      // The cast keeps only the low byte, so the test for codes below 256 is needed: code 347 has
      // the same low byte as '[' and would otherwise act as a control character. Casting both
      // sides lets characters above 127 match.
      if (code < 256 && (c == exp_c || c == ind_c || c == res_c)) hand_over_glyphs(ctx);
      if (code < 256 && c == exp_c) {
        ctx->exponent_seen = 1;
        if (move) {
          // An exponent is raised by the height before it shrinks, an index lowered by the height
          // after. With height 40, size factor 0.6 and shift factor 0.4, an exponent rises 16 and
          // an index drops 9.6, both at height 24.
          const float s = h * ctx->index_shift;
          qqraise(ctx, s);
          pending += s;
        }
        qqsetheight(ctx, qqnint(h * ctx->index_size));
        continue;
      }
      if (code < 256 && c == ind_c) {
        ctx->index_seen = 1;
        qqsetheight(ctx, qqnint(h * ctx->index_size));
        if (move) {
          const float s = static_cast<float>(ctx->text_height) * ctx->index_shift;
          qqraise(ctx, -s);
          pending -= s;
        }
        continue;
      }
      if (code < 256 && c == res_c) {
        // Goes back to the height at the start of the text, not to that of the enclosing level.
        qqsetheight(ctx, ctx->saved_height);
        if (move) {
          qqraise(ctx, -pending);
          pending = 0;
        }
        continue;
      }
    }
    qqchrout(ctx, code);
    if (longest) {
      // The gap after the last glyph does not belong to the length. qqtxtlen starts at the origin,
      // so the distance to this point is the length at any angle, and keeping the largest one
      // means a later move back cannot shorten it.
      const float ex = ctx->text_pos_x - ctx->char_gap * ctx->text_cos;
      const float ey = ctx->text_pos_y + ctx->char_gap * ctx->text_sin;
      const float len = std::sqrt(ex * ex + ey * ey);
      if (len > *longest) *longest = len;
    }
  }
  hand_over_glyphs(ctx);
  // A text that ends without a reset still leaves the position on its base line, where a continued
  // text will start.
  if (move && pending != 0) qqraise(ctx, -pending);
}

// Width and gap of a hardware glyph (font kinds 1 to 4); draws it unless
// measuring or clipped.
float hardware_glyph(PlotContext* ctx, int kind, int code, int mapped, int g) {
  const float h = static_cast<float>(ctx->text_height);
  // Replaces a zero or negative scale, which is used as a divisor below.
  const float scale = ctx->device_scale > 0 ? ctx->device_scale : 1.0f;
  const bool fixed = ctx->work_fixed_on != 0;
  const float cell = ctx->work_fixed_spacing * ctx->fixed_cell * ctx->work_width * (h - 1);
  auto width_of = [&](int index) -> float {
    // Index 1 stands for code 32, the blank; an index outside the table has width 0.
    return index >= 1 && index <= 256 ? static_cast<float>(ctx->width_table[index - 1]) : 0.0f;
  };
  const bool draw_ok = !ctx->measure_only;
  float w = 0;
  switch (kind) {
    case 1: {
      // Code 264 is moved to 187 with its matching index 156, since the index passed in was worked
      // out from 264. Other codes above 186 become a blank.
      if (mapped == 264) {
        mapped = 187;
        g = 156;
      } else if (mapped > 186) {
        mapped = 32;
        g = 1;
      }
      const int psh = qqpsfheight(ctx) > 0 ? qqpsfheight(ctx) : 683;
      w = h * 0.28346458f * (1000.0f / static_cast<float>(psh)) * ctx->work_width * (width_of(g) / 40.0f);
      ctx->char_gap = (ctx->work_spacing + 0.1f) * h;
      // A clipped or merely measured glyph still returns its width, so the following glyphs keep
      // their places.
      if (draw_ok && !qqchrclp(ctx, ctx->text_pos_x, ctx->text_pos_y, w / 2, h / 2)) place_glyph(ctx, mapped, w);
      break;
    }
    case 2: {
      float width;
      int c = mapped;
      // With a coding set, the driver gets the original code instead of the mapped one. Codes from
      // 256 on are outside the table's range and are measured separately; those below 32 take the
      // width of the blank.
      if (ctx->char_coding != 0) {
        c = code;
        width = code >= 256 ? static_cast<float>(qqwchwid(ctx, code)) : width_of((code < 32 ? 32 : code) - 31);
      } else {
        width = width_of(g);
      }
      // The table holds tenths of a device unit: an entry of 120 at scale 0.5 gives 24 plot units.
      w = width / (scale * 10.0f);
      ctx->char_gap = (ctx->work_spacing + 0.1f) * h;
      if (draw_ok && !qqchrclp(ctx, ctx->text_pos_x, ctx->text_pos_y, w / 2, h / 2))
        qqhwglyf(ctx, c, ctx->text_pos_x, ctx->text_pos_y, w);
      break;
    }
    case 3:
      w = width_of(g) / (scale * 10.0f);
      ctx->char_gap = std::trunc((ctx->work_spacing + (scale >= 0.3f ? 0.15f : 0.18f)) * h);
      if (draw_ok && !qqchrclp(ctx, ctx->text_pos_x, ctx->text_pos_y, w / 2, h / 2))
        qqhwglyf(ctx, mapped, ctx->text_pos_x, ctx->text_pos_y, w);
      break;
    default:
      ctx->char_gap = fixed ? h * ctx->work_spacing : (ctx->work_spacing + 0.18f) * h;
      // Returns straight away, so the fixed cell below is not applied to this kind.
      return qqttglyf(ctx, ctx->char_coding != 0 ? code : mapped, ctx->text_pos_x, ctx->text_pos_y);
  }
  // With fixed spacing the glyph has already been drawn at its own width; only the advance becomes
  // the cell.
  if (fixed) {
    w = cell;
    ctx->char_gap = h * ctx->work_spacing;
  }
  return w;
}

// The stroke branch: glyph index g of the current alphabet.
float stroke_glyph(PlotContext* ctx, int g) {
  const float h = static_cast<float>(ctx->text_height);
  const int a = ctx->current_alphabet;
  if (a != 1) {
    // In fonts other than 3 and 7, alphabet 4 is the same glyph index with the italic flag set,
    // without a lookup of its own.
    if (a == 4 && ctx->font_number != 7 && ctx->font_number != 3) {
      ctx->italic_on = 1;
    } else {
      // The lookup may replace g. When the alphabet lacks the character, alphabet 1 is selected
      // for this glyph.
      const int not_found = qqalpidx(ctx, a, &g);
      if (not_found) {
        qqalpsel(ctx, 1);
        if (a == 5 && ctx->font_number != 7) ctx->italic_on = 1;
        // The first such fallback glyph after one that was found gets an extra gap, unless it is a
        // blank.
        if (ctx->prev_not_found == 0 && g != 1) qqadvance(ctx, ctx->char_gap);
        if (a == 4 && ctx->font_number == 3) ctx->italic_on = 1;
      }
      ctx->prev_not_found = not_found;
    }
  }
  const float cell = ctx->work_fixed_spacing * ctx->fixed_cell * ctx->work_width * (h - 1);
  // Index 1 is the blank, which has no record; it and a missing glyph only advance.
  const int rec = g >= 2 ? qqglyrec(ctx, g) : -1;
  if (rec < 0) return ctx->work_fixed_on ? cell : static_cast<float>(ctx->blank_width) * ctx->glyph_scale_x;
  float w = qqglwid(ctx, rec);
  if (ctx->work_fixed_on) {
    // Centres the glyph in its cell: a width of 12 in a cell of 20 moves 4 ahead and returns 16,
    // so the total is still 20. A glyph wider than the cell starts to the left by the same rule.
    const float m = (cell - w) / 2;
    qqadvance(ctx, m);
    w = cell - m;
  }
  if (!ctx->measure_only) qqglydraw(ctx, rec);
  return w;
}

}  // namespace

void hand_over_glyphs(PlotContext* ctx) {
  PendingGlyphs& p = ctx->pending_glyphs;
  if (p.count == 0) return;
  GlyphRun run;
  // The run points into the pending arrays and copies nothing, so these have to stay untouched
  // until the driver returns.
  run.codes = p.codes;
  run.x = p.x;
  run.y = p.y;
  run.width = p.width;
  run.count = p.count;
  run.font = p.font;
  run.height = p.height;
  run.angle = p.angle;
  run.sin_a = p.sin_a;
  run.cos_a = p.cos_a;
  run.raise = p.raise;
  run.cell = p.cell;
  run.char_width = p.char_width;
  p.count = 0;
  const DeviceDriver* driver = qqcurdrv(ctx);
  if (driver->glyph_run) driver->glyph_run(ctx, run);
}

void qqadvance(PlotContext* ctx, float d) {
  ctx->text_pos_x += d * ctx->text_cos;
  // Page y grows downwards, so at 90 degrees an advance makes y smaller.
  ctx->text_pos_y -= d * ctx->text_sin;
}

void qqraise(PlotContext* ctx, float u) {
  // Moves at right angles to the writing direction: at angle 0 a positive u goes up the page, at
  // 90 degrees to the left. A negative u lowers.
  ctx->text_pos_x -= u * ctx->text_sin;
  ctx->text_pos_y -= u * ctx->text_cos;
}

void qqsetheight(PlotContext* ctx, int n) {
  // A height outside 1 to 10000 leaves everything as it was.
  if (qqchkrng(ctx, n, 1, 10000)) return;
  ctx->text_height = n;
  ctx->selected_slot = 0;
  if (ctx->font_kind == 1 && !ctx->measure_only) {
    // Glyphs still waiting belong to the old size and must reach the driver before it hears of the
    // new one.
    hand_over_glyphs(ctx);
    const DeviceDriver* driver = qqcurdrv(ctx);
    if (driver->font_size) driver->font_size(ctx);
  }
  qqwinfont_follow(ctx);
}

void qqsetangle(PlotContext* ctx, int n) {
  ctx->text_angle = n;
  ctx->text_sin = std::sin(static_cast<float>(n) * 0.0174532924f);
  ctx->text_cos = std::cos(static_cast<float>(n) * 0.0174532924f);
}

void qqchrout(PlotContext* ctx, int code) {
  // A nonzero result means the code was used up as an instruction, so there is no glyph and no
  // advance.
  if (qqmixalf(ctx, code)) return;
  const int h = ctx->text_height;
  const int ps_mode = ctx->font_kind == 1 ? qqpsalfmode(ctx) : 0;
  int kind = 0;
  const int a = ctx->current_alphabet;
  // A plane projection or a transformation forces stroke glyphs. Otherwise the hardware font
  // serves alphabet 1, and a PostScript font also Greek in modes 1 and 3 and italic in modes 2 and
  // 3.
  if (ctx->plane_projection != 0 || ctx->transform_on) {
    kind = 0;
  } else if (ctx->font_kind != 0 && a == 1) {
    kind = ctx->font_kind;
  } else if (ctx->font_kind == 1 && ((a == 2 && (ps_mode == 1 || ps_mode == 3)) || (a == 4 && (ps_mode == 2 || ps_mode == 3)))) {
    kind = 1;
  }
  int alphabet = a;
  int mapped = qqcodmap(ctx, code, &alphabet);
  if (alphabet != a) {
    // If the mapping moved the character to another alphabet, only kinds 2 and 4 can still draw
    // it, unless it landed in alphabet 1.
    if (!(kind == 2 || kind == 4 || alphabet == 1)) kind = 0;
    ctx->current_alphabet = alphabet;
  }
  const DeviceDriver* driver = qqcurdrv(ctx);
  if (kind == 1 && !driver->glyph_run) kind = 0;
  if (kind == 1 && mapped == 264 && !(driver->caps & kCapPsCopyright)) kind = 0;
  // Comes after the test for 264, because this replaces the mapped code, and before g is derived
  // from it.
  if (kind == 1 && ctx->current_alphabet == 2 && (ps_mode == 1 || ps_mode == 3)) mapped = qqgrksym(mapped);
  int g = mapped - 31;
  ctx->italic_on = 0;
  // Other kinds are drawn directly, so waiting PostScript glyphs go first to keep the drawing
  // order.
  if (kind != 1) hand_over_glyphs(ctx);
  qqalpsel(ctx, ctx->current_alphabet);
  // An index beyond the glyph set is drawn as a blank.
  if (ctx->current_slot && g > ctx->current_slot->glyph_count) g = 1;
  const float w = kind == 0 ? stroke_glyph(ctx, g) : hardware_glyph(ctx, kind, code, mapped, g);
  (void)h;
  qqadvance(ctx, w + ctx->char_gap);
  // A change of alphabet by the mapping holds for this one character.
  ctx->current_alphabet = a;
}

void qqtext(PlotContext* ctx, const char* text, int nx, int ny) {
  // The pair 999, 999 is not a position but asks to go on where the last text ended.
  const bool cont = nx == kContinue && ny == kContinue;
  const int h = ctx->text_height;
  // The text position lies on the base line, while callers give the upper left corner, height - 1
  // away. With height 36 at angle 0, a corner at y 100 puts the base line at 135, and this undoes
  // that step for a continued text.
  const float corner_x = cont ? ctx->text_pos_x - static_cast<float>(h - 1) * ctx->text_sin
                              : static_cast<float>(nx + ctx->page_origin_x);
  const float corner_y = cont ? ctx->text_pos_y - static_cast<float>(h - 1) * ctx->text_cos
                              : static_cast<float>(ny + ctx->page_origin_y);
  if (ctx->text_background != -1) qqtxtfrm(ctx, text, qqnint(corner_x), qqnint(corner_y));
  if (decode(ctx, text) == 0) return;
  ctx->measure_only = 0;
  begin_work(ctx);
  if (!cont) {
    const float x = static_cast<float>(nx + ctx->page_origin_x), y = static_cast<float>(ny + ctx->page_origin_y);
    ctx->text_pos_x = x + static_cast<float>(h - 1) * ctx->text_sin;
    ctx->text_pos_y = y + static_cast<float>(h - 1) * ctx->text_cos;
    ctx->text_start_x = ctx->text_pos_x;
    ctx->text_start_y = ctx->text_pos_y;
    if (ctx->mixed_alphabets_on)
      for (float& t : ctx->tab_stops) t = 0;
    if (ctx->page_check_off != 1 && ctx->plane_projection == 0 && outside_page(ctx, x, y))
      page_warning(ctx, "Startpoint", x, y);
  }
  if (ctx->tex_mode) {
    const std::int32_t mixed = ctx->mixed_alphabets_on;
    ctx->mixed_alphabets_on = 0;
    const float sx = ctx->text_pos_x, sy = ctx->text_pos_y;
    // The formula is run once without drawing. If that reports an error nothing is drawn;
    // otherwise the position, height and colour are put back and the second run draws.
    ctx->measure_only = 1;
    const int err = qqtex(ctx, 1);
    ctx->measure_only = 0;
    ctx->selected_slot = 0;
    if (ctx->text_height != ctx->saved_height) qqsetheight(ctx, ctx->saved_height);
    if (ctx->current_colour != ctx->saved_colour) qqdcolour(ctx, ctx->saved_colour);
    if (!err) {
      ctx->text_pos_x = sx;
      ctx->text_pos_y = sy;
      qqtex(ctx, 0);
    }
    ctx->mixed_alphabets_on = mixed;
  } else {
    run_codes(ctx, true, nullptr);
  }
  if (ctx->page_check_off != 1 && ctx->plane_projection == 0) {
    const float ex = static_cast<float>(qqnint(ctx->text_pos_x - ctx->char_gap * ctx->text_cos));
    const float ey = static_cast<float>(qqnint(ctx->text_pos_y + ctx->char_gap * ctx->text_sin));
    if (outside_page(ctx, ex, ey)) page_warning(ctx, "Endpoint", ex, ey);
  }
  end_work(ctx);
  // Uses the corner taken before drawing, since the text position has moved on by now.
  if (ctx->message_frame != 0 || qqshlmon(ctx)) qqtxtend(ctx, text, qqnint(corner_x), qqnint(corner_y));
}

int qqtxtlen(PlotContext* ctx, const char* text) {
  if (decode(ctx, text) == 0) return 0;
  const float px = ctx->text_pos_x, py = ctx->text_pos_y;
  const float sx = ctx->text_start_x, sy = ctx->text_start_y;
  const std::int32_t saved_colour = ctx->current_colour;
  // Measuring from the origin lets the distance to the end point serve as the length whatever the
  // angle.
  ctx->text_pos_x = ctx->text_pos_y = ctx->text_start_x = ctx->text_start_y = 0;
  ctx->measure_only = 1;
  begin_work(ctx);
  ctx->saved_colour = saved_colour;
  float longest = 0;
  int length;
  if (ctx->tex_mode) {
    const std::int32_t mixed = ctx->mixed_alphabets_on;
    ctx->mixed_alphabets_on = 0;
    const int err = qqtex(ctx, 1);
    ctx->selected_slot = 0;
    if (ctx->text_height != ctx->saved_height) qqsetheight(ctx, ctx->saved_height);
    if (!err) {
      ctx->text_pos_x = ctx->text_pos_y = 0;
      // measure_only is still 1, so this second run does not draw either; it leaves the end
      // position from which the length is taken.
      qqtex(ctx, 0);
      length = qqnint(std::sqrt(ctx->text_pos_x * ctx->text_pos_x + ctx->text_pos_y * ctx->text_pos_y));
    } else {
      length = 0;
    }
    ctx->mixed_alphabets_on = mixed;
  } else {
    if (ctx->mixed_alphabets_on)
      for (float& t : ctx->tab_stops) t = 0;
    // Without the raises for exponents and indices, which would add sideways distance to the
    // length; their smaller heights still count.
    run_codes(ctx, false, &longest);
    length = qqnint(longest);
  }
  end_work(ctx);
  // A measurement leaves the position as it was, so a continued text can be measured first.
  ctx->text_pos_x = px;
  ctx->text_pos_y = py;
  ctx->text_start_x = sx;
  ctx->text_start_y = sy;
  ctx->measure_only = 0;
  return length;
}

void qqtextat(PlotContext* ctx, const char* text, int nx, int ny, int angle, int height) {
  const int old_angle = ctx->text_angle, old_height = ctx->text_height;
  if (angle != old_angle) qqsetangle(ctx, angle);
  if (height != old_height) qqsetheight(ctx, height);
  // Here 999, 999 is a real position, so x moves by one unit to keep qqtext from taking it as a
  // continuation.
  if (nx == kContinue && ny == kContinue) nx = 1000;
  qqtext(ctx, text, nx, ny);
  if (angle != old_angle) qqsetangle(ctx, old_angle);
  if (height != old_height) qqsetheight(ctx, old_height);
}

void qqtxtsiz(PlotContext* ctx, const char* text, int* height, int* depth, int* length) {
  *length = qqtxtlen(ctx, text);
  *height = ctx->text_height;
  *depth = 0;
  // Ordinary text reports depth 0 and its height setting; a formula gets both from its measured
  // extents.
  if (ctx->tex_mode && *length != 0) {
    float fh, fd;
    qqtexext(ctx, &fh, &fd);
    *height = qqnint(fh);
    *depth = qqnint(std::fabs(fd));
  }
}


void qqmessag(PlotContext* ctx, const char* text, int nx, int ny) {
  // The continuation pair must reach qqtext unchanged, so it is not flipped.
  if (!(nx == 999 && ny == 999)) ny = qqyflip(ctx, ny);
  float dx = 0, dy = 0;
  if (ctx->text_justify_h != 0) {
    const int len = qqtxtlen(ctx, text);
    dx = ctx->text_justify_h == 1 ? static_cast<float>(len) / 2 : static_cast<float>(len);
  }
  if (ctx->text_justify_v == 1) dy = static_cast<float>(ctx->text_height) / 2;
  if (ctx->text_justify_v == 2) dy = static_cast<float>(ctx->text_height);
  const float c = ctx->text_cos, s = ctx->text_sin;
  if (dx != 0 || dy != 0) {
    // Moves the corner back along the text by dx and up across it by dy. At angle 0, a text 100
    // long and 36 high, centred both ways at (500, 300), starts at (450, 282).
    nx = static_cast<int>(std::trunc(static_cast<float>(nx) - dx * c - dy * s + 0.5f));
    ny = static_cast<int>(std::trunc(static_cast<float>(ny) + dx * s - dy * c + 0.5f));
  }
  qqtext(ctx, text, nx, ny);
}

}  // namespace vk

extern "C" {

void messag(const char* text, int nx, int ny) {
  vk::PlotContext* ctx = vk::qqgetctx(1, 3, "messag");
  if (!ctx) return;
  vk::qqmessag(ctx, text, nx, ny);
}

int nlmess(const char* text) {
  vk::PlotContext* ctx = vk::qqgetctx(1, 3, "nlmess");
  if (!ctx) return 0;
  return vk::qqtxtlen(ctx, text);
}

void height(int n) {
  vk::PlotContext* ctx = vk::qqgetctx(1, 3, "height");
  if (!ctx) return;
  vk::qqsetheight(ctx, n);
}

void angle(int n) {
  vk::PlotContext* ctx = vk::qqctxany("angle");
  vk::qqsetangle(ctx, n);
  // qqsetangle does not touch the device font, so a system font, which is made for one angle, is
  // made again here.
  vk::qqwinfont_follow(ctx);
}

}
