// scanfill.cpp: software polygon fill by horizontal spans.
//
// Vertices are kept in a chain sorted by y; a scan line walks the chain only
// up to its own y and drops, for good, the vertices whose edges all end
// before it. Every edge is counted once, from its end with the smaller y
// (half-open rule), so a vertex on a scan line never doubles a crossing.
#include "pen/scanfill.h"

#include <algorithm>
#include <cmath>

#include "core/context.h"
#include "core/messages.h"
#include "pen/pen.h"

namespace vk {
namespace {

bool all_finite(const float* x, const float* y, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
  return true;
}

// Last element of a chain of n values (its head is chain[n]).
std::uint32_t chain_last(const std::uint32_t* chain, int n) {
  std::uint32_t v = chain[n], last = v;
  while (v != 0) {
    last = v;
    v = chain[v - 1];
  }
  return last;
}

// Adds the crossings of one polygon (n points, its own vertex chain) with the
// scan line yl. Returns false when they would exceed cap (count then holds
// the count that did not fit).
bool gather(const float* x, const float* y, int n, std::uint32_t* chain, float yl, float* crossings,
            int* count, int cap) {
  std::uint32_t* link = &chain[n];
  std::uint32_t v = *link;
  while (v != 0) {
    const float yv = y[v - 1];
    if (yv > yl) break;
    const std::uint32_t next = chain[v - 1];
    const std::uint32_t s = v == static_cast<std::uint32_t>(n) ? 1 : v + 1;
    const std::uint32_t p = v == 1 ? static_cast<std::uint32_t>(n) : v - 1;
    const float ys = y[s - 1], yp = y[p - 1];
    if ((ys <= yv && yp <= yv) || (ys <= yl && yp <= yl)) {
      *link = next;  // no crossing now or later
      v = next;
      continue;
    }
    const std::uint32_t ends[2] = {s, p};
    for (std::uint32_t e : ends) {
      if (y[e - 1] <= yl) continue;
      if (*count + 1 > cap) {
        *count += 1;
        return false;
      }
      crossings[(*count)++] =
          x[v - 1] + (yl - yv) / (y[e - 1] - yv) * (x[e - 1] - x[v - 1]);
    }
    link = &chain[v - 1];
    v = next;
  }
  return true;
}

// Sorts the crossings and removes neighbours with equal x in pairs (a spike
// touching the line). Returns the head of the chain.
std::uint32_t order_crossings(const float* crossings, int count, std::uint32_t* chain, int chain_size) {
  qqsortix(crossings, count, chain, chain_size);
  bool removed = true;
  while (removed) {
    removed = false;
    std::uint32_t* link = &chain[count];
    std::uint32_t a = *link;
    while (a != 0) {
      const std::uint32_t b = chain[a - 1];
      if (b != 0 && crossings[a - 1] == crossings[b - 1]) {
        *link = chain[b - 1];
        removed = true;
        a = *link;
      } else {
        link = &chain[a - 1];
        a = b;
      }
    }
  }
  return chain[count];
}

// Pattern phase of one scan line: groups of drawn and skipped lines.
void advance_phase(PlotContext* ctx) {
  if (ctx->pattern_type == 1 || ctx->pattern_type == 5) return;
  if (ctx->hatch_skipping == 0) {
    if (++ctx->hatch_drawn_count == ctx->hatch_drawn_lines) {
      ctx->hatch_drawn_count = 0;
      ctx->hatch_skipping = 1;
    }
  } else if (++ctx->hatch_skipped_count == ctx->hatch_skipped_lines) {
    ctx->hatch_skipped_count = 0;
    ctx->hatch_skipping = 0;
  }
}

void too_many(PlotContext* ctx, int count) {
  qqwarni(ctx, 26, count);
  ctx->scan_fill_active = 0;
}

// The leftmost and rightmost crossing of the scan line yl with the closed
// outline; false when the line misses it.
bool outline_span(const HatchOutline* outline, float yl, float* left, float* right) {
  bool found = false;
  for (int i = 0, j = outline->n - 1; i < outline->n; j = i++) {
    const float y0 = outline->y[j], y1 = outline->y[i];
    if ((y0 <= yl) == (y1 <= yl)) continue;
    const float x = outline->x[j] + (yl - y0) / (y1 - y0) * (outline->x[i] - outline->x[j]);
    if (!found || x < *left) *left = x;
    if (!found || x > *right) *right = x;
    found = true;
  }
  return found;
}

void pen_move(PlotContext* ctx, float x, float y) { qqnewpl(ctx, x, y); }
void pen_draw(PlotContext* ctx, float x, float y) { qqxdrawpt(ctx, x, y); }
constexpr HatchPen kPenLayer = {pen_move, pen_draw};

}  // namespace

void qqsortix(const float* values, int n, std::uint32_t* chain, int chain_size) {
  if (n < 0 || chain_size < n + 1) return;
  if (n == 0) {
    chain[0] = 0;
    return;
  }
  // Bottom-up merge sort of the list 1 -> 2 -> ... -> n on the chain itself;
  // the earlier run wins ties, which keeps equal values in number order.
  for (int i = 1; i < n; ++i) chain[i - 1] = static_cast<std::uint32_t>(i + 1);
  chain[n - 1] = 0;
  std::uint32_t head = 1;
  for (int width = 1;; width *= 2) {
    std::uint32_t p = head, tail = 0;
    head = 0;
    int merges = 0;
    while (p != 0) {
      ++merges;
      std::uint32_t q = p;
      int psize = 0;
      for (int i = 0; i < width && q != 0; ++i) {
        ++psize;
        q = chain[q - 1];
      }
      int qsize = width;
      while (psize > 0 || (qsize > 0 && q != 0)) {
        std::uint32_t e;
        if (psize == 0) {
          e = q;
          q = chain[q - 1];
          --qsize;
        } else if (qsize == 0 || q == 0 || values[p - 1] <= values[q - 1]) {
          e = p;
          p = chain[p - 1];
          --psize;
        } else {
          e = q;
          q = chain[q - 1];
          --qsize;
        }
        if (tail != 0)
          chain[tail - 1] = e;
        else
          head = e;
        tail = e;
      }
      p = q;
    }
    chain[tail - 1] = 0;
    if (merges <= 1) break;
  }
  chain[n] = head;
}

void qqscnfil(PlotContext* ctx, int n, const float* x, const float* y, float step,
              int vertex_chain_size, std::uint32_t* vertex_chain, int max_crossings,
              float* crossings, int crossing_chain_size, std::uint32_t* crossing_chain,
              SpanCallback span) {
  // Nothing to do for a degenerate call; non-finite input would leave odd
  // crossing counts and endless scan ranges.
  if (n < 1 || !(step > 0.0f) || !std::isfinite(step) || !all_finite(x, y, n)) return;
  if (vertex_chain_size < n + 1 || max_crossings < 0) return;
  const int cap = crossing_chain_size - 1 < max_crossings ? crossing_chain_size - 1 : max_crossings;
  ctx->scan_fill_active = 1;
  ctx->hatch_skipping = 0;
  ctx->hatch_drawn_count = 0;
  ctx->hatch_skipped_count = 0;
  qqsortix(y, n, vertex_chain, vertex_chain_size);
  const float ymin = y[vertex_chain[n] - 1];
  const float ymax = y[chain_last(vertex_chain, n) - 1];
  const float y0 = step * std::trunc(ymin / step - 0.5f);
  const float yend = ymax + step / 2.0f;
  for (float yl = y0; yl <= yend;) {
    advance_phase(ctx);
    int count = 0;
    if (!gather(x, y, n, vertex_chain, yl, crossings, &count, cap)) {
      too_many(ctx, count);
      return;
    }
    if (count > 0) {
      std::uint32_t a = order_crossings(crossings, count, crossing_chain, crossing_chain_size);
      // Even-odd pairs; an odd crossing left over has no partner.
      while (a != 0 && crossing_chain[a - 1] != 0) {
        const std::uint32_t b = crossing_chain[a - 1];
        const float xs[2] = {crossings[b - 1], crossings[a - 1]};
        const float ys[2] = {yl, yl};
        if (span) span(ctx, xs, ys);
        a = crossing_chain[b - 1];
      }
    }
    const float next = yl + step;
    if (!(next > yl)) break;  // the step is lost in the magnitude of y
    yl = next;
  }
  ctx->scan_fill_active = 0;
}

void qqhatch(PlotContext* ctx, int mode, const float* x, const float* y, const int* counts,
             int contours, float step, std::uint32_t* vertex_chains, const int* chain_sizes,
             int max_crossings, float* crossings, int crossing_chain_size,
             std::uint32_t* crossing_chain, const HatchPen* pen, const HatchOutline* outline) {
  if (!pen) pen = &kPenLayer;
  if (outline && (outline->n < 3 || !all_finite(outline->x, outline->y, outline->n))) outline = nullptr;
  if (contours < 1 || !(step > 0.0f) || !std::isfinite(step) || max_crossings < 0) return;
  int total = 0;
  for (int k = 0; k < contours; ++k) {
    if (counts[k] < 1 || chain_sizes[k] < counts[k] + 1) return;
    total += counts[k];
  }
  if (!all_finite(x, y, total)) return;
  const int cap = crossing_chain_size - 1 < max_crossings ? crossing_chain_size - 1 : max_crossings;
  ctx->scan_fill_active = 1;
  float ymin = y[0], ymax = y[0];
  {
    int point = 0, link = 0;
    for (int k = 0; k < contours; ++k) {
      qqsortix(y + point, counts[k], vertex_chains + link, chain_sizes[k]);
      point += counts[k];
      link += chain_sizes[k];
    }
    for (int i = 1; i < total; ++i) {
      if (y[i] < ymin) ymin = y[i];
      if (y[i] > ymax) ymax = y[i];
    }
  }
  float left = 0.0f, right = 0.0f;
  if (mode == 1) {
    const float xo = static_cast<float>(ctx->page_origin_x), yo = static_cast<float>(ctx->page_origin_y);
    left = xo + static_cast<float>(ctx->axis_pos_x);
    right = left + static_cast<float>(ctx->axis_length[0]);
    ymax = yo + static_cast<float>(ctx->axis_pos_y);
    ymin = ymax - static_cast<float>(ctx->axis_length[1]);
  }
  const float yend = ymax + step / 2.0f;
  for (float yl = ymin - step / 2.0f; yl <= yend;) {
    int count = 0, point = 0, link = 0;
    for (int k = 0; k < contours; ++k) {
      if (!gather(x + point, y + point, counts[k], vertex_chains + link, yl, crossings, &count, cap)) {
        too_many(ctx, count);
        return;
      }
      point += counts[k];
      link += chain_sizes[k];
    }
    std::uint32_t a = count > 0 ? order_crossings(crossings, count, crossing_chain, crossing_chain_size) : 0;
    bool inside = true;
    if (mode == 1 && outline) inside = outline_span(outline, yl, &left, &right);
    if (mode == 1 && inside) pen->move(ctx, left, yl);
    while (a != 0 && crossing_chain[a - 1] != 0) {
      const std::uint32_t b = crossing_chain[a - 1];
      if (mode == 1) {
        // Within the outline only: the land's crossings are clamped to it.
        if (inside) {
          pen->draw(ctx, std::clamp(crossings[a - 1], left, right), yl);
          pen->move(ctx, std::clamp(crossings[b - 1], left, right), yl);
        }
      } else {
        pen->move(ctx, crossings[b - 1], yl);
        pen->draw(ctx, crossings[a - 1], yl);
      }
      a = crossing_chain[b - 1];
    }
    if (mode == 1 && inside) pen->draw(ctx, right, yl);
    const float next = yl + step;
    if (!(next > yl)) break;
    yl = next;
  }
  ctx->scan_fill_active = 0;
}

int qqlinint(const float* xa, const float* ya, const float* xb, const float* yb, float* x, float* y) {
  const bool a_vertical = xa[0] == xa[1];
  const bool b_vertical = xb[0] == xb[1];
  if (a_vertical && b_vertical) return 0;
  const float ma = a_vertical ? 0.0f : (ya[1] - ya[0]) / (xa[1] - xa[0]);
  const float mb = b_vertical ? 0.0f : (yb[1] - yb[0]) / (xb[1] - xb[0]);
  const float ba = ya[0] - xa[0] * ma;
  const float bb = yb[0] - xb[0] * mb;
  if (!a_vertical && !b_vertical) {
    if (std::fabs(ma - mb) < 0.001f) return 0;
    *x = (ba - bb) / (mb - ma);
    *y = (mb * ba - ma * bb) / (mb - ma);
  } else if (!a_vertical) {
    *x = xb[0];
    *y = ma * *x + ba;
  } else {
    *x = xa[0];
    *y = mb * *x + bb;
  }
  return 1;
}

}  // namespace vk
