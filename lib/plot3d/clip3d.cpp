// clip3d.cpp: clipping of 3-D segments and polygons against the axis box
// (box coordinates) and the view volume (view coordinates).
#include <array>
#include <cmath>

#include "core/context.h"
#include "plot3d/plot3d.h"

namespace vk {

namespace {

// Coordinate differences at or below this count as zero, so plane_cut never divides by a vanishing
// length.
constexpr float kTiny = 1e-35f;

bool finite3(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// Shared by the three plane intersections: a is the axis of the plane, b
// and c the two others.
int plane_cut(float sa, float sb, float sc, float ea, float eb, float ec, float c, float* ob, float* oc) {
  // The result is the crossing of the whole line through s and e, as t is not held to 0..1;
  // callers first make sure that the ends lie on different sides. From sa = -2 to ea = 2 with c =
  // 1, t is 0.75.
  const float d = ea - sa;
  // A segment parallel to the plane has no single crossing: lying in the plane it yields its start
  // point and 0, otherwise 1 and the outputs stay unset.
  if (std::fabs(d) <= kTiny) {
    if (std::fabs(c - sa) < kTiny) {
      *ob = sb;
      *oc = sc;
      return 0;
    }
    return 1;
  }
  const float t = (c - sa) / d;
  *ob = sb + t * (eb - sb);
  *oc = sc + t * (ec - sc);
  return 0;
}

// The intersection of s -> e with box plane 1 to 6 at value c.
int cut_plane(int plane, const float s[3], const float e[3], float c, float out[3]) {
  // Planes come in pairs, 1 and 2 for x, 3 and 4 for y, 5 and 6 for z. The coordinate on the plane
  // is set to c itself rather than interpolated, so rounding cannot leave the point just outside.
  switch ((plane - 1) / 2) {
    case 0:
      out[0] = c;
      return qqxplane(s[0], s[1], s[2], e[0], e[1], e[2], c, &out[1], &out[2]);
    case 1:
      out[1] = c;
      return qqyplane(s[0], s[1], s[2], e[0], e[1], e[2], c, &out[0], &out[2]);
    default:
      out[2] = c;
      return qqzplane(s[0], s[1], s[2], e[0], e[1], e[2], c, &out[0], &out[1]);
  }
}

float distance3(const float a[3], const float b[3]) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// One pass of the polygon clipper: the vertices of `in` on the inside of
// the plane, and the crossings, into `out` (at most room vertices);
// returns the count, or -1 when the room would be exceeded.
struct Poly {
  // Parallel arrays owned by the caller; swapping two Poly values exchanges the buffers without
  // copying vertices. The colour arrays are used only when colours are clipped too.
  float* x;
  float* y;
  float* z;
  float* r;
  float* g;
  float* b;
};

int clip_one_plane(const Poly& in, int n, const Poly& out, int room, int plane, float c, bool colours) {
  int m = 0;
  auto put = [&](const float p[3], const float rgb[3]) {
    if (m >= room) return false;
    out.x[m] = p[0], out.y[m] = p[1], out.z[m] = p[2];
    if (colours) out.r[m] = rgb[0], out.g[m] = rgb[1], out.b[m] = rgb[2];
    ++m;
    return true;
  };
  for (int i = 0; i < n; ++i) {
    // The edge into vertex i starts at the vertex before it, and vertex 0 follows the last one,
    // which closes the polygon.
    const int k = i == 0 ? n - 1 : i - 1;
    const float cp[3] = {in.x[i], in.y[i], in.z[i]}, pp[3] = {in.x[k], in.y[k], in.z[k]};
    const bool c_in = qqinplan(cp[0], cp[1], cp[2], c, plane);
    const bool p_in = qqinplan(pp[0], pp[1], pp[2], c, plane);
    float crgb[3] = {0, 0, 0};
    if (colours) crgb[0] = in.r[i], crgb[1] = in.g[i], crgb[2] = in.b[i];
    // An edge that changes sides adds its crossing before the current vertex, which keeps the
    // vertices in order around the outline.
    if (c_in != p_in) {
      float ip[3], irgb[3] = {0, 0, 0};
      if (cut_plane(plane, pp, cp, c, ip) == 0) {
        if (colours) {
          const float dcp = distance3(cp, pp);
          // f runs from the current vertex back to the previous one: a crossing a quarter of the
          // way back takes a quarter of the previous colour.
          const float f = dcp > 0 ? distance3(cp, ip) / dcp : 0;
          const float prgb[3] = {in.r[k], in.g[k], in.b[k]};
          for (int j = 0; j < 3; ++j) irgb[j] = crgb[j] + (prgb[j] - crgb[j]) * f;
        }
        if (!put(ip, irgb)) return -1;
      }
    }
    if (c_in && !put(cp, crgb)) return -1;
  }
  return m;
}

}  // namespace

int qqxplane(float sx, float sy, float sz, float ex, float ey, float ez, float c, float* oy, float* oz) {
  return plane_cut(sx, sy, sz, ex, ey, ez, c, oy, oz);
}

int qqyplane(float sx, float sy, float sz, float ex, float ey, float ez, float c, float* ox, float* oz) {
  // The plane's own axis goes first and the other two keep their order, so the outputs come back
  // as x and z.
  return plane_cut(sy, sx, sz, ey, ex, ez, c, ox, oz);
}

int qqzplane(float sx, float sy, float sz, float ex, float ey, float ez, float c, float* ox, float* oy) {
  return plane_cut(sz, sx, sy, ez, ex, ey, c, ox, oy);
}

int qqclpbox(const PlotContext* ctx, float x[2], float y[2], float z[2]) {
  // A point that is not a number is on no side of any plane: the loop
  // below would never settle.
  if (!finite3(x[0], y[0], z[0]) || !finite3(x[1], y[1], z[1])) return 0;
  // Each cut puts one coordinate exactly on a plane, so six cuts settle
  // any segment; the bound only guards against rounding.
  for (int pass = 0; pass < 12; ++pass) {
    int c0[3], c1[3];
    const int out0 = qqboxcod(ctx, x[0], y[0], z[0], c0);
    const int out1 = qqboxcod(ctx, x[1], y[1], z[1], c1);
    if (out0 == 0 && out1 == 0) return 1;
    // Code 2 means within the box on that axis. Two equal codes other than 2 put both ends beyond
    // the same face, so nothing can be visible.
    for (int i = 0; i < 3; ++i)
      if (c0[i] == c1[i] && c0[i] != 2) return 0;
    // One end moves per pass, the first while it is outside, then the second. The caller's arrays
    // change in place, even if a later pass rejects the segment.
    const int k = out0 != 0 ? 0 : 1;
    const int* code = k == 0 ? c0 : c1;
    int axis = 0;
    while (code[axis] == 2) ++axis;
    const float h = ctx->box3d_size[axis] / 2;
    const float c = code[axis] == 1 ? -h : h;
    const float s[3] = {x[k], y[k], z[k]}, e[3] = {x[1 - k], y[1 - k], z[1 - k]};
    float p[3];
    // Only the axis matters to cut_plane, so the odd plane number serves both faces; c selects the
    // face.
    if (cut_plane(2 * axis + 1, s, e, c, p) != 0) return 0;
    x[k] = p[0], y[k] = p[1], z[k] = p[2];
  }
  return 0;
}

int qqclphom(float x[2], float y[2], float z[2], float w[2]) {
  // Signed distances to the six sides of the view volume, -w <= x <= w, -w <= y <= w and 0 <= z <=
  // w; negative means outside. They are linear along the segment, so no division by w is needed.
  auto bounds = [&](int k, float b[6]) {
    b[0] = x[k] + w[k], b[1] = w[k] - x[k], b[2] = y[k] + w[k];
    b[3] = w[k] - y[k], b[4] = z[k], b[5] = w[k] - z[k];
  };
  float s[6], e[6];
  bounds(0, s);
  bounds(1, e);
  for (int i = 0; i < 6; ++i) {
    // Not a number: outside on every side.
    if (!(s[i] == s[i]) || !(e[i] == e[i])) return 0;
    if (s[i] < 0 && e[i] < 0) return 0;
  }
  float t0 = 0, t1 = 1;
  for (int i = 0; i < 6; ++i) {
    if (s[i] >= 0 && e[i] >= 0) continue;
    // The signs differ here, so the divisor is not zero. Distances of -1 and 3 give t = 0.25; a
    // start outside raises t0, an end outside lowers t1.
    const float t = s[i] / (s[i] - e[i]);
    if (s[i] < 0)
      t0 = t > t0 ? t : t0;
    else
      t1 = t < t1 ? t : t1;
  }
  // An empty interval misses the volume, and one shrunk to a single point is dropped as well.
  if (t0 >= t1) return 0;
  const float p0[4] = {x[0], y[0], z[0], w[0]}, d[4] = {x[1] - x[0], y[1] - y[0], z[1] - z[0], w[1] - w[0]};
  float* v[4] = {x, y, z, w};
  for (int j = 0; j < 4; ++j) {
    // An end that was not cut keeps its exact input values. Both ends are computed from the saved
    // p0 and d, since v writes over the input.
    if (t1 != 1) v[j][1] = p0[j] + t1 * d[j];
    if (t0 != 0) v[j][0] = p0[j] + t0 * d[j];
  }
  return 1;
}

bool qqinplan(float x, float y, float z, float c, int plane) {
  // Odd planes are lower bounds and even ones upper bounds; a point exactly on the plane is
  // inside.
  const float v = plane <= 2 ? x : plane <= 4 ? y : z;
  return plane % 2 == 1 ? v >= c : v <= c;
}

// Clips in place and returns the new vertex count, or 0 when nothing is left or the input is
// refused. The count can grow past n, up to clip_polygon_room(n), so the caller's arrays need that
// much space. The colours are read and written only with a z-buffer or an open image.
int qqclppol(const PlotContext* ctx, float* x, float* y, float* z, float* r, float* g, float* b, int n) {
  if (n < 3 || n > kClipPolygonMax) return 0;
  for (int i = 0; i < n; ++i)
    if (!finite3(x[i], y[i], z[i])) return 0;
  const bool colours = ctx->zbuf_on != 0 || ctx->image_open != 0;
  const int room = clip_polygon_room(n);
  constexpr int kRoom = clip_polygon_room(kClipPolygonMax);
  std::array<float, kRoom> ax{}, ay{}, az{}, ar{}, ag{}, ab{}, bx{}, by{}, bz{}, br{}, bg{}, bb{};
  Poly a{ax.data(), ay.data(), az.data(), ar.data(), ag.data(), ab.data()};
  Poly bp{bx.data(), by.data(), bz.data(), br.data(), bg.data(), bb.data()};
  for (int i = 0; i < n; ++i) {
    a.x[i] = x[i], a.y[i] = y[i], a.z[i] = z[i];
    if (colours) a.r[i] = r[i], a.g[i] = g[i], a.b[i] = b[i];
  }
  for (int plane = 1; plane <= 6; ++plane) {
    const float h = ctx->box3d_size[(plane - 1) / 2] / 2;
    const float c = plane % 2 == 1 ? -h : h;
    n = clip_one_plane(a, n, bp, room, plane, c, colours);
    // This also catches the -1 of an exceeded room.
    if (n < 3) return 0;
    // The output of this pass becomes the input of the next, so a holds the result after the last
    // plane.
    std::swap(a, bp);
  }
  for (int i = 0; i < n; ++i) {
    x[i] = a.x[i], y[i] = a.y[i], z[i] = a.z[i];
    if (colours) r[i] = a.r[i], g[i] = a.g[i], b[i] = a.b[i];
  }
  return n;
}

int clip_near_segment(float x[2], float y[2], float z[2], float w[2]) {
  const bool in0 = w[0] >= kNearW, in1 = w[1] >= kNearW;
  if (in0 && in1) return 1;
  if (!in0 && !in1) return 0;
  const int k = in0 ? 1 : 0;  // the end to move
  // The ends lie on opposite sides of kNearW, so the divisor is not zero. With w one below kNearW
  // at the moved end and three above at the other, t is 0.25.
  const float t = (kNearW - w[k]) / (w[1 - k] - w[k]);
  float* v[3] = {x, y, z};
  for (float* c : v) c[k] += t * (c[1 - k] - c[k]);
  // Set outright, because rounding in an interpolated w could leave it below the limit.
  w[k] = kNearW;
  return 1;
}

int clip_near_polygon(float* x, float* y, float* z, float* w, float* r, float* g, float* b, int n, int room,
                      bool colours) {
  bool all_in = true;
  for (int i = 0; i < n; ++i) all_in = all_in && w[i] >= kNearW;
  // The usual case returns before the size check and leaves the arrays untouched, whatever n is.
  if (all_in) return n;
  if (n > kClipPolygonMax) return 0;
  constexpr int kRoom = clip_polygon_room(kClipPolygonMax);
  // The result is written over the input arrays and can run ahead of the vertex being read, so the
  // edges are taken from this copy.
  float in[7][kRoom];
  float* out[7] = {x, y, z, w, r, g, b};
  const int channels = colours ? 7 : 4;
  for (int j = 0; j < channels; ++j)
    for (int i = 0; i < n; ++i) in[j][i] = out[j][i];
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const int k = i == 0 ? n - 1 : i - 1;
    const bool c_in = in[3][i] >= kNearW, p_in = in[3][k] >= kNearW;
    if (c_in != p_in) {
      if (m >= room) return 0;
      const float t = (kNearW - in[3][k]) / (in[3][i] - in[3][k]);
      // Colours are interpolated with the same t as the coordinates, from the previous vertex
      // towards the current one.
      for (int j = 0; j < channels; ++j) out[j][m] = in[j][k] + t * (in[j][i] - in[j][k]);
      w[m] = kNearW;
      ++m;
    }
    if (c_in) {
      if (m >= room) return 0;
      for (int j = 0; j < channels; ++j) out[j][m] = in[j][i];
      ++m;
    }
  }
  return m >= 3 ? m : 0;
}

}  // namespace vk
