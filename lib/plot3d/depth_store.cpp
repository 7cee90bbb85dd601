// depth_store.cpp: the depth-sorted polygon store. Between dbfini and
// dbffin the 3-D triangle routine hands its projected polygons here with a
// depth key instead of drawing them; dbffin sorts them and draws them from
// the farthest to the nearest (the painter's algorithm), for devices
// without a depth test of their own.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/context.h"
#include "core/kernel.h"
#include "core/messages.h"
#include "device/primitives.h"
#include "pen/pen.h"
#include "plot3d/hidden_surface.h"
#include "plot3d/plot3d.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr int kStoreStep = 10000;   // entries added at creation and at each growth
constexpr int kSortRun = 12;        // partitions this small are left to the insertion sort
constexpr int kMaxOutputPoints = 12;

// (key, entry) pairs in a total order: keys ascending with a key that is not
// a number after all numbers, then the entry number.
bool before(const float* keys, std::int32_t a, std::int32_t b) {
  const float ka = keys[a], kb = keys[b];
  const bool na = std::isnan(ka), nb = std::isnan(kb);
  if (na != nb) return nb;
  if (!na && ka != kb) return ka < kb;
  return a < b;
}

void free_store(DepthStore* s) {
  if (!s) return;
  for (int i = 0; i < s->count; ++i) std::free(s->polys[i]);
  std::free(s->polys);
  std::free(s->order);
  std::free(s->colours);
  std::free(s->extras);
  std::free(s->keys);
  std::free(s);
}

void release_store(PlotContext* ctx) {
  free_store(ctx->dstore);
  ctx->dstore = nullptr;
}

// Grows one array to n entries; false (the array unchanged) when it cannot.
template <class T>
bool grow(T*& array, int n) {
  void* p = std::realloc(array, sizeof(T) * static_cast<std::size_t>(n));
  if (!p) return false;
  array = static_cast<T*>(p);
  return true;
}

}  // namespace

void qqdsort(const float* keys, std::int32_t* index, int n) {
  if (n < 2) return;
  // Quicksort of the partitions larger than kSortRun, with an explicit
  // stack (the larger part is pushed, the smaller one sorted on, so the
  // stack stays within 2 log2 n).
  int stack[128];
  int top = 0;
  int lo = 0, hi = n - 1;
  for (;;) {
    if (hi - lo + 1 > kSortRun) {
      const std::int32_t pivot = index[lo + (hi - lo) / 2];
      int i = lo, j = hi;
      while (i <= j) {
        while (before(keys, index[i], pivot)) ++i;
        while (before(keys, pivot, index[j])) --j;
        if (i <= j) {
          const std::int32_t t = index[i];
          index[i] = index[j];
          index[j] = t;
          ++i;
          --j;
        }
      }
      // [lo, j] and [i, hi] remain.
      if (j - lo < hi - i) {
        stack[top++] = i, stack[top++] = hi;
        hi = j;
      } else {
        stack[top++] = lo, stack[top++] = j;
        lo = i;
      }
      continue;
    }
    if (top == 0) break;
    hi = stack[--top];
    lo = stack[--top];
  }
  // The smallest of the first entries to the front as a sentinel, then a
  // straight insertion sort finishes.
  const int first = n < kSortRun ? n : kSortRun;
  int smallest = 0;
  for (int k = 1; k < first; ++k)
    if (before(keys, index[k], index[smallest])) smallest = k;
  const std::int32_t t = index[0];
  index[0] = index[smallest];
  index[smallest] = t;
  for (int k = 2; k < n; ++k) {
    const std::int32_t v = index[k];
    int m = k;
    while (before(keys, v, index[m - 1])) {
      index[m] = index[m - 1];
      --m;
    }
    index[m] = v;
  }
}

void qqdstore(PlotContext* ctx, int mode, int capacity, int* result) {
  *result = 0;
  switch (mode) {
    case 0: {
      release_store(ctx);
      const int cap = capacity > 0 ? capacity : kStoreStep;
      auto* s = static_cast<DepthStore*>(std::calloc(1, sizeof(DepthStore)));
      if (!s || !grow(s->polys, cap) || !grow(s->order, cap) || !grow(s->colours, cap) || !grow(s->extras, cap) ||
          !grow(s->keys, cap)) {
        free_store(s);
        *result = 1;
        return;
      }
      s->capacity = cap;
      ctx->dstore = s;
      ctx->hooks.release_depth_store = release_store;
      return;
    }
    case 1: release_store(ctx); return;
    case 2: {
      DepthStore* s = ctx->dstore;
      if (!s) return;
      for (int i = 0; i < s->count; ++i) s->order[i] = i;
      if (s->count > 1) qqdsort(s->keys, s->order, s->count);
      return;
    }
    case 3: *result = ctx->dstore ? ctx->dstore->count : 0; return;
    default: return;
  }
}

void qqdsadd(PlotContext* ctx, const float* x, const float* y, int n, float key, std::int32_t colour,
             std::int32_t extra, int* status) {
  *status = 1;
  DepthStore* s = ctx->dstore;
  if (!s || n < 1) return;
  if (s->count >= s->capacity) {
    if (s->capacity > 0x7FFFFFFF - kStoreStep) return;
    const int cap = s->capacity + kStoreStep;
    // Each array keeps its old entries when a later one cannot grow; the
    // capacity only counts once all have.
    if (!grow(s->polys, cap) || !grow(s->order, cap) || !grow(s->colours, cap) || !grow(s->extras, cap) ||
        !grow(s->keys, cap))
      return;
    s->capacity = cap;
  }
  auto* poly = static_cast<float*>(std::malloc(sizeof(float) * (1 + 2 * static_cast<std::size_t>(n))));
  if (!poly) return;
  poly[0] = static_cast<float>(n) + 0.5f;
  for (int i = 0; i < n; ++i) {
    poly[1 + 2 * i] = x[i];
    poly[2 + 2 * i] = y[i];
  }
  const int e = s->count;
  s->polys[e] = poly;
  s->keys[e] = key;
  s->colours[e] = colour;
  s->extras[e] = extra;
  s->order[e] = e;
  s->count = e + 1;
  *status = 0;
}

void qqdsget(PlotContext* ctx, float* x, float* y, int i, std::int32_t* colour, std::int32_t* extra, int* n) {
  *n = 0;
  const DepthStore* s = ctx->dstore;
  if (!s || i < 0 || i >= s->count) return;
  const int e = s->order[s->count - 1 - i];
  const float* poly = s->polys[e];
  int m = static_cast<int>(poly[0]);
  if (m > kMaxOutputPoints) m = kMaxOutputPoints;
  for (int k = 0; k < m; ++k) {
    x[k] = poly[1 + 2 * k];
    y[k] = poly[2 + 2 * k];
  }
  *colour = s->colours[e];
  *extra = s->extras[e];
  *n = m;
}

namespace {

// Draws entry i of the sorted store: its fan of flat triangles, then, with
// the mesh on, its outline or its one marked edge.
void draw_entry(PlotContext* ctx, int i, std::int32_t remembered) {
  float x[kMaxOutputPoints], y[kMaxOutputPoints];
  std::int32_t colour = 0, extra = 0;
  int n = 0;
  qqdsget(ctx, x, y, i, &colour, &extra, &n);
  if (n < 3) return;
  float tx[3] = {x[0], x[1], x[2]}, ty[3] = {y[0], y[1], y[2]};
  qqshdtri(ctx, tx, ty, colour);
  for (int k = 3; k < n; ++k) {
    const int slot = k % 2 == 0 ? 2 : 1;
    tx[slot] = x[k];
    ty[slot] = y[k];
    qqshdtri(ctx, tx, ty, colour);
  }
  if (ctx->mesh_mode != 1 && ctx->mesh_mode != 2) return;
  if (ctx->mesh_edge == 0) {
    qqdcolour(ctx, extra < 0 ? remembered : extra);
    qqpolyln(ctx, x, y, n);
    qqflush(ctx);
  } else if (extra >= 1 && extra <= n) {
    qqdcolour(ctx, ctx->mesh_colour < 0 ? remembered : ctx->mesh_colour);
    qqmove(ctx, x[extra - 1], y[extra - 1]);
    qqdraw(ctx, x[extra % n], y[extra % n]);
    qqflush(ctx);
  }
}

}  // namespace

void qqdepth(PlotContext* ctx, int mode, int capacity, int* status) {
  *status = 0;
  if (mode == 0) {
    if (ctx->depth_buffer_on) {
      int result = 0;
      qqdstore(ctx, 0, capacity, &result);
      if (result != 0) {
        qqwarnc(ctx, 53);
        *status = 1;
      }
    }
    ctx->dbuf_on = 1;
    return;
  }
  if (mode != 1) return;
  // With dbfmod "OFF" (or a store that could not be made) nothing was
  // collected: the triangles were drawn at once.
  if (!ctx->depth_buffer_on || !ctx->dstore) {
    release_store(ctx);
    ctx->dbuf_on = 0;
    return;
  }
  const std::int32_t remembered = ctx->current_colour;
  int count = 0;
  qqdstore(ctx, 2, 0, &count);
  qqdstore(ctx, 3, 0, &count);
  qqflush(ctx);
  // Facets are solid, as the routines that stored them drew them: the
  // pattern of the moment (a program's dbffin may come after shdpat) does
  // not reach them.
  constexpr std::int32_t kSolidPattern = 16;
  const std::int32_t pattern = ctx->shading_pattern;
  if (pattern != kSolidPattern) qqshdpat(ctx, kSolidPattern);
  for (int i = 0; i < count && ctx->mesh_mode < 3; ++i) draw_entry(ctx, i, remembered);
  if (pattern != kSolidPattern) qqshdpat(ctx, pattern);
  release_store(ctx);
  ctx->dbuf_on = 0;
  if (ctx->current_colour != remembered) qqdcolour(ctx, remembered);
}

}  // namespace vk

using namespace vk;

extern "C" {

int dbfini(void) {
  PlotContext* ctx = qqgetctx(1, 3, "dbfini");
  if (!ctx) return 1;
  if (ctx->dbuf_on) {
    qqwarn(ctx, 120, "Depth buffer is already in use");
    return 1;
  }
  int status = 0;
  qqdepth(ctx, 0, 0, &status);
  return status;
}

void dbffin(void) {
  PlotContext* ctx = qqgetctx(1, 3, "dbffin");
  if (!ctx) return;
  if (!ctx->dbuf_on) {
    qqwarn(ctx, 115, "No initialization of depth buffer");
    return;
  }
  int status = 0;
  qqdepth(ctx, 1, 0, &status);
}

}  // extern "C"
