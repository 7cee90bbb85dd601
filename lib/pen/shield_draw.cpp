// shield_draw.cpp: drawing a segment around the active shielded regions.
// The segment is split at every point where it may cross a region's
// boundary; each piece is drawn or skipped by whether its midpoint lies
// inside a region. Also sortr2, the sort that orders the split points.
#include <cmath>
#include <cstdint>

#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "pen/clip.h"
#include "pen/pen_hooks.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "pen/scanfill.h"
#include "pen/shield.h"
#include "velorc.h"

namespace vk {

namespace {

constexpr float kTwoPi = 6.2831855f;
// Split points held by one segment: collecting stops above kSplitLimit
// (a region adds at most four, a polygon checks the room itself).
constexpr int kSplitRoom = 304;
constexpr int kSplitLimit = 300;
constexpr float kSamePoint = 0.001f;

struct Splits {
  float x[kSplitRoom];
  float y[kSplitRoom];
  int count = 0;
};

float angle_of(float dx, float dy) { return std::atan2(-dy, dx); }  // y pointing up

// The record's angle (thousandths of a radian) as sine and cosine.
void rotation(std::int16_t milli, float* sine, float* cosine) {
  const float a = static_cast<float>(milli) / 1000.0f;
  *sine = std::sin(a);
  *cosine = std::cos(a);
}

// Angle about the centre brought into [a1, a1 + 2 pi).
float unwound(float a, float a1) {
  if (!std::isfinite(a) || !std::isfinite(a1)) return a;
  if (a < a1) a += kTwoPi * std::ceil((a1 - a) / kTwoPi);
  return a;
}

// The split points of a pie sector: the segment's line against the arc
// (points within the sector's angles) and against the two radius lines.
void qqshlsec(float cx, float cy, float r, float a1, float a2, float* x, float* y, int* count) {
  const float sx[2] = {x[0], x[1]}, sy[2] = {y[0], y[1]};
  int ax, ay, bx, by;
  const int ir = static_cast<int>(r);
  qqoutcod(sx[0] - cx, sy[0] - cy, &ax, &ay, -ir, -ir, ir, ir);
  qqoutcod(sx[1] - cx, sy[1] - cy, &bx, &by, -ir, -ir, ir, ir);
  if ((ax == bx && ax != 2) || (ay == by && ay != 2)) return;
  int k = 0;
  float xi[2], yi[2];
  const int m = qqellint(r, r, sx[0] - cx, sy[0] - cy, sx[1] - cx, sy[1] - cy, xi, yi);
  for (int i = 0; i < m; ++i) {
    if (unwound(angle_of(xi[i], yi[i]), a1) <= a2) {
      x[k] = xi[i] + cx;
      y[k++] = yi[i] + cy;
    }
  }
  const float radius_angles[2] = {a1, a2};
  for (float a : radius_angles) {
    const float lx[2] = {cx, cx + r * std::cos(a)}, ly[2] = {cy, cy - r * std::sin(a)};
    float px, py;
    if (qqlinint(sx, sy, lx, ly, &px, &py) != 0) {
      x[k] = px;
      y[k++] = py;
    }
  }
  *count += k;
}

// The split points of a polygon. The segment is copied before points are
// stored (they take its place); a point counts when it lies on the edge
// and on the segment, so that long polygons do not fill the room with
// crossings of the edges' extensions.
void qqshlply(PlotContext* ctx, const std::int16_t* points, int n, Splits* s) {
  const int base = s->count;
  const float sx[2] = {s->x[base], s->x[base + 1]}, sy[2] = {s->y[base], s->y[base + 1]};
  constexpr float kSlack = 0.01f;
  const auto within = [](float v, float a, float b) {
    return v >= std::fmin(a, b) - kSlack && v <= std::fmax(a, b) + kSlack;
  };
  for (int i = 0, p = n - 1; i < n; p = i++) {
    const auto at = [points](int k) { return static_cast<float>(points[k]); };
    const float ex[2] = {at(2 * p), at(2 * i)}, ey[2] = {at(2 * p + 1), at(2 * i + 1)};
    float px, py;
    if (qqlinint(sx, sy, ex, ey, &px, &py) == 0) continue;
    if (!within(px, ex[0], ex[1]) || !within(py, ey[0], ey[1]) || !within(px, sx[0], sx[1]) ||
        !within(py, sy[0], sy[1]))
      continue;
    if (s->count >= kSplitRoom) {
      qqwarnc(ctx, 26);
      return;
    }
    s->x[s->count] = px;
    s->y[s->count++] = py;
  }
}

// Keeps the points strictly between the segment's ends, ordered from its
// start to its end.
void qqshlsrt(float x1, float y1, float x2, float y2, Splits* s) {
  const bool by_y = std::fabs(y2 - y1) > std::fabs(x2 - x1);
  const float lo = by_y ? std::fmin(y1, y2) : std::fmin(x1, x2);
  const float hi = by_y ? std::fmax(y1, y2) : std::fmax(x1, x2);
  int kept = 0;
  for (int i = 0; i < s->count; ++i) {
    const float v = by_y ? s->y[i] : s->x[i];
    if (v > lo && v < hi) {
      s->x[kept] = s->x[i];
      s->y[kept++] = s->y[i];
    }
  }
  s->count = kept;
  if (kept < 2) return;
  if (by_y)
    qqsortr2(s->y, s->x, kept, y1 < y2);
  else
    qqsortr2(s->x, s->y, kept, x1 < x2);
}

// One region's test. Returns true when the segment lies wholly inside.
bool examine(PlotContext* ctx, const std::int16_t* rec, Splits* s) {
  const int c = s->count;
  float* x = s->x + c;
  float* y = s->y + c;
  int status = 0;
  const auto rotated = [&](float ox, float oy, std::int16_t milli, auto test) {
    float sine, cosine;
    rotation(milli, &sine, &cosine);
    for (int i = 0; i < 2; ++i) x[i] -= ox, y[i] -= oy;
    qqrotxy(x, y, 2, sine, cosine);
    test();
    const int found = s->count - c;
    qqrotxy(x, y, found, -sine, cosine);
    for (int i = 0; i < found; ++i) x[i] += ox, y[i] += oy;
  };
  const std::int16_t* v = rec + 2;
  switch (rec[0] / 100) {
    case kShieldRect:
      qqclplin(&x[0], &y[0], &x[1], &y[1], v[0], v[1], v[2], v[3], &s->count, &status);
      break;
    case kShieldRotRect:
      rotated(v[0], v[1], v[4], [&] {
        qqclplin(&x[0], &y[0], &x[1], &y[1], 0, 0, v[2] - v[0], v[3] - v[1], &s->count, &status);
      });
      break;
    case kShieldCircle:
      qqclpell(v[0], v[1], v[2], v[2], x, y, &s->count, &status);
      break;
    case kShieldEllipse:
      rotated(v[0], v[1], v[4], [&] { qqclpell(0, 0, v[2], v[3], x, y, &s->count, &status); });
      break;
    case kShieldPie:
      qqshlsec(v[0], v[1], v[2], v[3] / 1000.0f, v[4] / 1000.0f, x, y, &s->count);
      break;
    case kShieldPolygon:
      qqshlply(ctx, v + 1, v[0], s);
      break;
    default:
      break;
  }
  return status == 3;
}

bool inside(const std::int16_t* rec, float x, float y) {
  const std::int16_t* v = rec + 2;
  switch (rec[0] / 100) {
    case kShieldRect:
      return x >= v[0] && x <= v[2] && y >= v[1] && y <= v[3];
    case kShieldRotRect: {
      float sine, cosine, u = x - v[0], w = y - v[1];
      rotation(v[4], &sine, &cosine);
      qqrotxy(&u, &w, 1, sine, cosine);
      return u >= 0 && u <= v[2] - v[0] && w >= 0 && w <= v[3] - v[1];
    }
    case kShieldCircle: {
      const float dx = x - v[0], dy = y - v[1], r = v[2];
      return dx * dx + dy * dy <= r * r;
    }
    case kShieldEllipse: {
      float sine, cosine, u = x - v[0], w = y - v[1];
      rotation(v[4], &sine, &cosine);
      qqrotxy(&u, &w, 1, sine, cosine);
      const float a = v[2], b = v[3];
      return u * u / (a * a) + w * w / (b * b) <= 1;
    }
    case kShieldPie: {
      const float dx = x - v[0], dy = y - v[1], r = v[2];
      if (dx * dx + dy * dy > r * r) return false;
      if (std::fabs(dx) < 1e-5f && std::fabs(dy) < 1e-5f) return true;
      const float a1 = v[3] / 1000.0f, a2 = v[4] / 1000.0f;
      const float a = unwound(angle_of(dx, dy), a1);
      return a >= a1 && a <= a2;
    }
    case kShieldPolygon: {
      const int n = v[0];
      const std::int16_t* p = v + 1;
      // A ray on a whole-number height would meet the integer vertices.
      const float ray = std::fabs(y - std::round(y)) < 0.01f ? y + 0.1f : y;
      bool odd = false;
      for (int i = 0, j = n - 1; i < n; j = i++) {
        const float xa = p[2 * j], ya = p[2 * j + 1], xb = p[2 * i], yb = p[2 * i + 1];
        if (std::fabs(yb - ya) <= 0.001f) continue;
        if (ray < std::fmin(ya, yb) || ray > std::fmax(ya, yb)) continue;
        if (xa + (ray - ya) * (xb - xa) / (yb - ya) <= x) odd = !odd;
      }
      return odd;
    }
    default:
      return false;
  }
}

template <typename Visit>
void each_active(PlotContext* ctx, Visit visit) {
  int at = 0;
  for (int i = 0; i < ctx->shield_count && at < ctx->shield_used; ++i) {
    const std::int16_t* rec = ctx->shield_words + at;
    const int type = rec[0] / 100;
    at += type == kShieldPolygon ? 2 * rec[2] + 3 : type == kShieldCircle ? 5 : type == kShieldRect ? 6 : 7;
    if (rec[0] % 10 == 0 && !visit(rec)) return;
  }
}

}  // namespace

void qqsortr2(float* x, float* y, int n, bool ascending) {
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; ++i) {
      for (int j = i; j >= gap; j -= gap) {
        const float a = x[j - gap], b = x[j];
        // Not in strict order (NaN never is): move back.
        const bool ordered = ascending ? a < b : a > b;
        if (ordered || std::isnan(a) || std::isnan(b)) break;
        x[j - gap] = b, x[j] = a;
        const float t = y[j - gap];
        y[j - gap] = y[j], y[j] = t;
      }
    }
  }
}

int qqshlcod(PlotContext* ctx, float x, float y) {
  int code = 2;
  each_active(ctx, [&](const std::int16_t* rec) {
    if (!inside(rec, x, y)) return true;
    code = 3;
    return false;
  });
  return code;
}

void qqshline(PlotContext* ctx, float x1, float y1, float x2, float y2) {
  Splits s;
  if (std::fabs(x1 - x2) >= kSamePoint || std::fabs(y1 - y2) >= kSamePoint) {
    bool hidden = false;
    each_active(ctx, [&](const std::int16_t* rec) {
      if (s.count > kSplitLimit) {
        qqwarnc(ctx, 26);
        return false;
      }
      s.x[s.count] = x1, s.y[s.count] = y1;
      s.x[s.count + 1] = x2, s.y[s.count + 1] = y2;
      hidden = examine(ctx, rec, &s);
      return !hidden;
    });
    if (hidden) {
      qqdline(ctx, x2, y2, 3);
      return;
    }
    if (s.count > 0) qqshlsrt(x1, y1, x2, y2, &s);
  }
  float sx = x1, sy = y1;
  for (int i = 0; i < s.count; ++i) {
    const float px = s.x[i], py = s.y[i];
    if (std::fabs(px - sx) <= kSamePoint && std::fabs(py - sy) <= kSamePoint) continue;
    qqdline(ctx, px, py, qqshlcod(ctx, 0.5f * (sx + px), 0.5f * (sy + py)));
    sx = px, sy = py;
  }
  qqdline(ctx, x2, y2, qqshlcod(ctx, 0.5f * (sx + x2), 0.5f * (sy + y2)));
}

}  // namespace vk

using namespace vk;

extern "C" void sortr2(float* xray, float* yray, int n, const char* copt) {
  PlotContext* ctx = qqgetctx(0, 3, "sortr2");
  if (!ctx) return;
  const char c = copt ? copt[0] : '\0';
  const bool ascending = c == 'A' || c == 'a';
  if (!ascending && c != 'D' && c != 'd') return qqwarns(ctx, 2, copt ? copt : "");
  if (n < 2 || !xray || !yray) return;
  qqsortr2(xray, yray, n, ascending);
}
