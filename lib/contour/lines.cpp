// lines.cpp: contour lines of data on triangles (contri), of a line the
// caller already has (concrv) and of a matrix spread over the axis ranges
// (conmat). contri and concrv draw through the contour point receiver, so
// labels and thick lines behave as with contur.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "contour/contour.h"
#include "core/checks.h"
#include "core/context.h"
#include "core/messages.h"
#include "pen/pen.h"
#include "plot2d/plot2d.h"
#include "velorc.h"

using namespace vk;

extern "C" {

// Draws the caller's points as one contour line; zlev is the level handed on with them and no data
// are searched for it.
void concrv(const float* xray, const float* yray, int n, float zlev) {
  PlotContext* ctx = qqgetctx(2, 3, "concrv");
  if (!ctx) return;
  if (n < 1 || !xray || !yray) return qqwarni(ctx, 2, n);
  if (qqlogck2(ctx, xray, yray, n) != 0) return;
  // Created only after the checks, so a refused call neither touches the drawing state nor records
  // a legend entry.
  ContourDrawing drawing(ctx, true);
  ContourReceiver receiver(ctx, ctx->contour_label_kind);
  // The whole line is traced once per copy, and the dash pattern restarts each time so that the
  // dashes of neighbouring copies line up.
  qqconcopy(ctx, receiver, true, [&] { qqconply(ctx, receiver, xray, yray, n, zlev); });
}

void contri(const float* xray, const float* yray, const float* zray, int n, const int* i1ray, const int* i2ray,
            const int* i3ray, int ntri, float zlev) {
  PlotContext* ctx = qqgetctx(2, 3, "contri");
  if (!ctx || !arrays_given(ctx, {xray, yray, zray, i1ray, i2ray, i3ray})) return;
  // Zero triangles are accepted and draw nothing. The smaller number is reported, so n = 5 with
  // ntri = -1 reports -1.
  if (n < 1 || ntri < 0) return qqwarni(ctx, 2, std::min(n, ntri));
  const int mode = ctx->contour_label_kind;
  const int copies = qqconcopies(ctx);
  // Labels, thick copies and dashes have to run on from one triangle to the next, so they need
  // linked lines. A plain thin solid line can skip the linking and be drawn segment by segment.
  const bool linked = mode != 0 || copies != 1 || ctx->dash_count > 1;
  ctx->contour_level = zlev;
  // Declared outside the try block, so the saved state is restored on the early return and after a
  // failed allocation alike.
  ContourDrawing drawing(ctx, true);
  try {
    TriangleLines lines;
    qqtrilines(ctx, xray, yray, zray, n, i1ray, i2ray, i3ray, ntri, zlev, linked, &lines);
    if (!linked) {
      // Unlinked entries hold exactly two points each, so indices 0 and 1 exist.
      for (std::size_t l = 0; l < lines.x.size(); ++l) {
        float px, py;
        qqpos2pt(ctx, lines.x[l][0], lines.y[l][0], &px, &py);
        qqmove(ctx, px, py);
        qqpos2pt(ctx, lines.x[l][1], lines.y[l][1], &px, &py);
        qqdraw(ctx, px, py);
      }
      return;
    }
    ContourReceiver receiver(ctx, mode);
    for (std::size_t l = 0; l < lines.x.size(); ++l) {
      if (lines.x[l].size() < 2) continue;
      qqconcopy(ctx, receiver, false, [&] {
        qqconply(ctx, receiver, lines.x[l].data(), lines.y[l].data(), static_cast<int>(lines.x[l].size()), zlev);
      });
    }
  } catch (const std::bad_alloc&) {
    qqwarnc(ctx, 53);
  }
}

void conmat(const float* zmat, int n, int m, float zlev) {
  PlotContext* ctx = qqgetctx(2, 3, "conmat");
  if (!ctx || !arrays_given(ctx, {zmat})) return;
  // Two points a side are the minimum because the spacing below divides by n - 1 and m - 1.
  if (std::min(n, m) < 2) return qqwarni(ctx, 2, std::min(n, m));
  std::vector<float> x, y;
  try {
    x.resize(static_cast<std::size_t>(n));
    y.resize(static_cast<std::size_t>(m));
  } catch (const std::bad_alloc&) {
    return qqwarnc(ctx, 53);
  }
  // Holds the x start, x end, y start and y end over which the matrix is spread.
  float r[4] = {0, 0, 0, 0};
  if (ctx->surface_size_set == 1) {
    std::copy(ctx->surface_size, ctx->surface_size + 4, r);
  } else {
    // Limits of a logarithmic axis are exponents here: -1 and 2 become 0.1 and 100. The points are
    // then spaced evenly in user values, not in exponents.
    r[0] = ctx->x_start, r[1] = ctx->x_end, r[2] = ctx->y_start, r[3] = ctx->y_end;
    for (int a = 0; a < 2; ++a)
      if (ctx->axis_log[a] == 1)
        for (int k = 0; k < 2; ++k) r[2 * a + k] = std::pow(10.0f, r[2 * a + k]);
  }
  // The first and last points fall on the limits: n = 5 over 0 to 10 gives dx = 2.5 and the points
  // 0, 2.5, 5, 7.5 and 10.
  const float dx = (r[1] - r[0]) / static_cast<float>(n - 1), dy = (r[3] - r[2]) / static_cast<float>(m - 1);
  for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = r[0] + static_cast<float>(i) * dx;
  for (int j = 0; j < m; ++j) y[static_cast<std::size_t>(j)] = r[2] + static_cast<float>(j) * dy;
  contur(x.data(), n, y.data(), m, zmat, zlev);
}

}  // extern "C"
