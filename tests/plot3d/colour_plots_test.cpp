// Colour plots in the colour-bar axis system of graf3: the cells of crvmat
// for each cell mode and their colours against a scipy oracle, coloured
// points with NaN values, flat and smooth triangles and quadrilaterals (the
// smooth pixels against barycentric interpolation), triflc, the colour
// conversions, the refusals, and whole plots on PNG, PDF and SVG compared
// by where their ink lies.
#include <gtest/gtest.h>

#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "plot2d/plot2d.h"
#include "plot3d/plot3d.h"
#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/recording_device.h"
#include "support/run_command.h"

namespace vk {
namespace {

using test::Primitive;
using test::RecordingDevice;
using test::stdout_of;

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<Primitive> logged(Primitive::Kind kind) {
  std::vector<Primitive> out;
  for (const Primitive& p : RecordingDevice::log)
    if (p.kind == kind) out.push_back(p);
  return out;
}

class ColourPlot : public test::PlotFileTest {
 protected:
  // A colour-bar axis system of 1001 x 601 plot units at (300, 1500):
  // x 0 .. xe, y 0 .. ye, z 0 .. 10 over the colours 1 .. 254.
  PlotContext* system(const char* device, float xe, float ye) {
    PlotContext* ctx = open(device);
    axspos(300, 1500);
    axslen(1001, 601);
    graf3(0, xe, 0, 1, 0, ye, 0, 1, 0, 10, 0, 2);
    EXPECT_EQ(ctx->level, 3);
    return ctx;
  }
  // The plot position of a user point of the system.
  static std::pair<float, float> at(PlotContext* ctx, float x, float y) {
    float px, py;
    qqpos2pt(ctx, x, y, &px, &py);
    return {px, py};
  }
};

// The 5 x 4 matrix of the cell tests, y index fastest.
const float kMatrix[20] = {0.3f, 1.7f, 2.2f, 9.9f, 4.1f, 5.5f, 0.2f, 3.3f, 7.7f, 8.8f,
                           6.4f, 1.1f, 2.9f, 0.6f, 9.1f, 4.4f, 5.2f, 3.8f, 7.3f, 6.6f};

struct CellCase {
  const char* what;
  int mode;  // -1 setres(12, 8), 0 autres(0, 0), n autres(n, n)
  int ixpts, iypts;
  const char* mesh;
  int fills;
  int width, height;  // of each fill; 0 for exact rectangles
};

// Rectangles are ceil((length - 1) / (count - 1)) plot units, one more on a
// file device; exact cells have the size of the grid step.
const CellCase kCells[] = {
    {"one point rectangle per grid point", -1, 1, 1, "OFF", 5 * 4, 12, 8},
    {"sub-points and the last row and column", -1, 2, 3, "OFF", (4 * 2 + 1) * (3 * 3 + 1), 12, 8},
    {"exact rectangles, no last row or column", 0, 1, 1, "OFF", 4 * 3, 0, 0},
    {"exact sub-rectangles", 0, 2, 2, "OFF", 8 * 6, 0, 0},
    {"size from the autres counts", 5, 1, 1, "OFF", 5 * 4, 250 + 1, 150 + 1},
    {"autres counts with sub-cells", 5, 2, 1, "OFF", 9 * 4, 125 + 1, 150 + 1},
    {"mesh only", -1, 1, 1, "ONLY", 0, 0, 0},
};

TEST_F(ColourPlot, CellsFollowTheCellMode) {
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(c.what);
    PlotContext* ctx = system("PNG", 4, 3);
    if (c.mode < 0)
      setres(12, 8);
    else
      autres(c.mode, c.mode);
    surmsh(c.mesh);
    RecordingDevice::install(ctx);
    crvmat(kMatrix, 5, 4, c.ixpts, c.iypts);
    const std::vector<Primitive> fills = logged(Primitive::kRectFill);
    EXPECT_EQ(static_cast<int>(fills.size()), c.fills);
    // Rectangles at the edges are cut by the axis system; the others keep
    // their size.
    float widest = 0, highest = 0;
    for (const Primitive& f : fills) {
      widest = std::max(widest, f.x2 - f.x);
      highest = std::max(highest, f.y2 - f.y);
    }
    if (c.width != 0) {
      EXPECT_FLOAT_EQ(widest, static_cast<float>(c.width));
      EXPECT_FLOAT_EQ(highest, static_cast<float>(c.height));
    }
    if (c.width == 0 && !fills.empty()) {
      // Exact cells tile the axis system: the grid step, inside it.
      EXPECT_NEAR(widest, 1000.0f / (4 * c.ixpts), 1e-3);
      EXPECT_NEAR(highest, 600.0f / (3 * c.iypts), 1e-3);
      for (const Primitive& f : fills) EXPECT_TRUE(f.x >= 300 - 1e-3 && f.x2 <= 1300 + 1e-3);
    }
    ctx->device_driver = nullptr;
    reset("all");
    finish();
  }
}

// The mesh of point rectangles outlines them: its lines run along the
// rectangles' edges, one more beyond the last column and row. (The grid
// lies inside the axis system, where the clip window cuts nothing.)
TEST_F(ColourPlot, MeshOutlinesThePointRectangles) {
  PlotContext* ctx = system("PNG", 6, 5);
  sursze(1, 5, 1, 4);
  setres(12, 8);
  surmsh("ONLY");
  RecordingDevice::install(ctx);
  crvmat(kMatrix, 5, 4, 1, 1);
  const auto lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 6u + 5u);  // 5 + 1 lines of constant x, 4 + 1 of constant y
  const auto [x0, y0] = at(ctx, 1, 1);
  const auto [x4, y3] = at(ctx, 5, 4);
  // The first line of constant x: left edges from the lowest rectangle's
  // bottom to the top of the highest.
  EXPECT_FLOAT_EQ(lines[0].front().first, x0 - 6);
  EXPECT_FLOAT_EQ(lines[0].front().second, y0 + 4);
  EXPECT_FLOAT_EQ(lines[0].back().second, y3 + 4 - 8);
  // The closing line lies on the right edges of the last column.
  EXPECT_FLOAT_EQ(lines[5].front().first, x4 - 6 + 12);
  EXPECT_FLOAT_EQ(lines[10].front().second, y3 + 4 - 8);
}

// Every sub-cell's colour is that of the bilinearly interpolated value,
// computed independently with scipy.
TEST_F(ColourPlot, SubCellColoursMatchBilinearInterpolation) {
  const int ixpts = 3, iypts = 2;
  std::ostringstream command;
  command << "/usr/bin/python3 " << test::quoted(VELKOR_SOURCE_DIR "/tests/plot3d/crvmat_oracle.py") << " 5 4 " << ixpts
          << " " << iypts << " 0 10 1 254";
  command.precision(9);
  for (float v : kMatrix) command << " " << v;
  const std::string expected = test::output_of(command.str());
  // The grid x = 1 .. 5, y = 1 .. 4 inside the axis system: no rectangle is
  // cut by its edges.
  PlotContext* ctx = system("PNG", 6, 5);
  sursze(1, 5, 1, 4);
  setres(4, 4);
  RecordingDevice::install(ctx);
  crvmat(kMatrix, 5, 4, ixpts, iypts);
  std::map<std::pair<long, long>, int> drawn;
  for (const Primitive& f : logged(Primitive::kRectFill))
    drawn[{std::lround((f.x + f.x2) * 5), std::lround((f.y + f.y2) * 5)}] = f.value;
  std::istringstream in(expected);
  float x, y;
  int colour, near, points = 0;
  while (in >> x >> y >> colour >> near) {
    ++points;
    const auto [px, py] = at(ctx, x + 1, y + 1);
    const auto it = drawn.find({std::lround(px * 10), std::lround(py * 10)});
    ASSERT_NE(it, drawn.end()) << x << " " << y;
    if (near)
      EXPECT_NEAR(it->second, colour, 1) << x << " " << y;
    else
      EXPECT_EQ(it->second, colour) << x << " " << y;
  }
  EXPECT_EQ(points, (4 * ixpts + 1) * (3 * iypts + 1)) << expected;
  EXPECT_EQ(static_cast<int>(drawn.size()), points);
}

// Coloured points: each array form puts its points where they belong; a
// NaN value is left out while nancrv is on and coloured otherwise.
TEST_F(ColourPlot, PointsAndTheirNaNValues) {
  PlotContext* ctx = system("PNG", 4, 3);
  setres(10, 10);
  const float xs[3] = {1, 2, 3}, ys[3] = {0.5f, 1.5f, 2.5f}, zs[3] = {1, NAN, 9};
  struct Form {
    const char* name;
    void (*draw)(const float*, const float*, const float*);
    float x[3], y[3];
  };
  const Form forms[] = {
      {"curve3", [](const float* x, const float* y, const float* z) { curve3(x, y, z, 3); }, {1, 2, 3}, {0.5f, 1.5f, 2.5f}},
      {"curvx3", [](const float* x, const float*, const float* z) { curvx3(x, 2, z, 3); }, {1, 2, 3}, {2, 2, 2}},
      {"curvy3", [](const float*, const float* y, const float* z) { curvy3(3, y, z, 3); }, {3, 3, 3}, {0.5f, 1.5f, 2.5f}},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    for (const char* mode : {"OFF", "ON"}) {
      nancrv(mode);
      RecordingDevice::install(ctx);
      f.draw(xs, ys, zs);
      const auto fills = logged(Primitive::kRectFill);
      ASSERT_EQ(fills.size(), mode[1] == 'N' ? 2u : 3u) << mode;
      const auto [px, py] = at(ctx, f.x[0], f.y[0]);
      EXPECT_FLOAT_EQ((fills[0].x + fills[0].x2) / 2, px);
      EXPECT_FLOAT_EQ((fills[0].y + fills[0].y2) / 2, py);
      EXPECT_EQ(fills.back().value, qqzcolor(ctx, 9));
    }
  }
  // Symbols: one colour selection per point drawn, then the entry colour.
  nancrv("ON");
  shdmod("SYMB", "CURVE");
  const std::int32_t entry = ctx->current_colour;
  RecordingDevice::install(ctx);
  curve3(xs, ys, zs, 3);
  const auto colours = logged(Primitive::kColour);
  ASSERT_GE(colours.size(), 3u);
  EXPECT_EQ(colours.back().value & 0xff, entry & 0xff);
  ctx->device_driver = nullptr;
  finish();
}

// Flat figures: one fill per triangle, two per quadrilateral, in the colour
// of the mean value; crvqdr ignores the points left over, crvtri the
// triangles with a point number outside 1..n (with one warning).
TEST_F(ColourPlot, FlatTrianglesAndQuadrilaterals) {
  PlotContext* ctx = system("PNG", 4, 3);
  const float x[10] = {0, 1, 1, 0, 2, 3, 3, 2, 4, 4}, y[10] = {0, 0, 1, 1, 1, 1, 2, 2, 3, 3};
  const float z[10] = {1, 2, 3, 4, 5, 5, 5, 5, 9, 9};
  RecordingDevice::install(ctx, true);
  surmsh("ON");
  crvqdr(x, y, z, 10);
  auto fills = logged(Primitive::kFill);
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_EQ(RecordingDevice::polylines().size(), 2u);
  int colour_fills = 0;
  for (const Primitive& p : RecordingDevice::log)
    if (p.kind == Primitive::kColour && p.value == qqzcolor(ctx, 2.5f)) ++colour_fills;
  EXPECT_GE(colour_fills, 1);
  surmsh("OFF");

  const int i1[3] = {1, 5, 2}, i2[3] = {2, 6, 11}, i3[3] = {3, 7, 3};
  RecordingDevice::install(ctx, true);
  const std::string out = stdout_of([&] { crvtri(x, y, z, 10, i1, i2, i3, 3); });
  EXPECT_EQ(count_of(out, "Warning 2:"), 1) << out;
  fills = logged(Primitive::kFill);
  ASSERT_EQ(fills.size(), 2u);
  const auto [px, py] = at(ctx, 2, 1);
  EXPECT_FLOAT_EQ(fills[1].points[0].first, px);
  EXPECT_FLOAT_EQ(fills[1].points[0].second, py);
  ctx->device_driver = nullptr;
  finish();
}

TEST_F(ColourPlot, RefusalsAndConversions) {
  // Outside graf3: warning 3, nzposn 0.
  open("PNG");
  float z[3] = {1, 2, 3};
  int colours[3] = {7, 7, 7};
  std::string out = stdout_of([&] {
    EXPECT_EQ(nzposn(5), 0);
    colray(z, colours, 3);
    crvmat(z, 3, 1, 1, 1);
  });
  EXPECT_EQ(count_of(out, "Warning 3:"), 3) << out;
  EXPECT_EQ(colours[0], 7);
  // Inside a graf3d system: warning 35.
  graf3d(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
  out = stdout_of([&] {
    EXPECT_EQ(nzposn(5), 0);
    curve3(z, z, z, 3);
  });
  EXPECT_EQ(count_of(out, "Warning 35:"), 2) << out;
  endgrf();
  finish();

  PlotContext* ctx = system("PNG", 4, 3);
  out = stdout_of([&] {
    crvmat(kMatrix, 1, 4, 1, 1);
    crvmat(kMatrix, 5, 4, 0, 1);
  });
  EXPECT_EQ(count_of(out, "Warning 2:"), 2) << out;
  // Values below and above the bar take its colours for them; colray
  // gives what nzposn gives.
  const float values[6] = {0, 10, -1, 11, 5, 2.5f};
  const int expected[6] = {1, 254, ctx->lowest_colour, ctx->highest_colour, 128, 64};
  int got[6] = {};
  colray(values, got, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(got[i], expected[i]) << values[i];
    EXPECT_EQ(nzposn(values[i]), expected[i]) << values[i];
  }
  finish();

  // Smooth figures need pixels: a vector file refuses them and draws nothing.
  ctx = system("SVG", 4, 3);
  shdmod("SMOOTH", "SURFACE");
  RecordingDevice::install(ctx, true);
  const int i1[1] = {1}, i2[1] = {2}, i3[1] = {3};
  out = stdout_of([&] {
    crvtri(z, z, z, 3, i1, i2, i3, 1);
    const float qx[4] = {0, 1, 1, 0}, qy[4] = {0, 0, 1, 1};
    const int ic[4] = {1, 2, 3, 4};
    triflc(qx, qy, ic, 3);
  });
  EXPECT_EQ(count_of(out, "Warning 40:"), 2) << out;
  EXPECT_TRUE(logged(Primitive::kFill).empty());
  ctx->device_driver = nullptr;
  finish();
}

// The pixels of a smooth triangle on an index raster carry the colour values
// interpolated from its corners: compared with barycentric interpolation of
// the corner values at the pixel centres well inside the triangle.
TEST_F(ColourPlot, SmoothTrianglePixelsInterpolateColourValues) {
  PlotContext* ctx = system("PNG", 4, 3);
  shdmod("SMOOTH", "SURFACE");
  const float x[3] = {0.2f, 3.8f, 1.5f}, y[3] = {0.2f, 0.6f, 2.8f}, z[3] = {0, 5, 10};
  const int i1[1] = {1}, i2[1] = {2}, i3[1] = {3};
  crvtri(x, y, z, 3, i1, i2, i3, 1);
  EXPECT_EQ(ctx->zbuf_on, 0);  // started and stopped for the call
  float cx[3], cy[3];
  const int value[3] = {qqzcolor(ctx, 0), qqzcolor(ctx, 5), qqzcolor(ctx, 10)};
  for (int k = 0; k < 3; ++k) {
    float px, py;
    qqpos2pt(ctx, x[k], y[k], &px, &py);
    plot_to_pixel(ctx, px, py, &cx[k], &cy[k]);
  }
  const double det = (cy[1] - cy[2]) * (cx[0] - cx[2]) + (cx[2] - cx[1]) * (cy[0] - cy[2]);
  imgini();
  int checked = 0;
  for (int row = static_cast<int>(std::min({cy[0], cy[1], cy[2]})); row <= std::max({cy[0], cy[1], cy[2]}); row += 7) {
    for (int col = static_cast<int>(std::min({cx[0], cx[1], cx[2]})); col <= std::max({cx[0], cx[1], cx[2]}); col += 7) {
      const double a = ((cy[1] - cy[2]) * (col - cx[2]) + (cx[2] - cx[1]) * (row - cy[2])) / det;
      const double b = ((cy[2] - cy[0]) * (col - cx[2]) + (cx[0] - cx[2]) * (row - cy[2])) / det;
      const double c = 1 - a - b;
      if (std::min({a, b, c}) < 0.02) continue;
      int got = -1;
      rpixel(col, row, &got);
      EXPECT_NEAR(got, a * value[0] + b * value[1] + c * value[2], 1.5) << col << " " << row;
      ++checked;
    }
  }
  imgfin();
  EXPECT_GT(checked, 100);
  finish();
}

// triflc without a z-buffer draws through one started for the call and
// leaves none running; a remainder of points is ignored.
TEST_F(ColourPlot, TriflcStartsAndStopsItsZbuffer) {
  PlotContext* ctx = open("PNG");
  const float x[5] = {100, 500, 300, 0, 0}, y[5] = {100, 100, 400, 0, 0};
  const int ic[5] = {50, 50, 50, 200, 200};
  triflc(x, y, ic, 5);
  EXPECT_EQ(ctx->zbuf_on, 0);
  float px, py;
  plot_to_pixel(ctx, 300, 200, &px, &py);
  imgini();
  int got = -1;
  rpixel(static_cast<int>(px), static_cast<int>(py), &got);
  imgfin();
  EXPECT_EQ(got, 50);
  finish();
}

// One colour plot of each kind (cells, flat triangles and quadrilaterals)
// on PNG, PDF and SVG: each file passes its reader, and the renders of the
// vector files have their ink where the PNG has it. The smooth forms go to
// PNG and PDF (where the z-buffer's image is written opaque, as PostScript
// shows in its image type).
std::string gallery(const char* device, bool smooth) {
  char name[16];
  std::snprintf(name, sizeof name, "colour.%s", device);
  for (char* c = name; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  const std::string file = name;
  metafl(device);
  setfil(file.c_str());
  scrmod("REVERS");
  stdout_of([] { velini(); });
  axspos(400, 1700);
  axslen(1800, 1200);
  graf3(0, 4, 0, 1, 0, 3, 0, 1, 0, 10, 0, 2);
  if (smooth) shdmod("SMOOTH", "SURFACE");
  autres(5, 4);
  sursze(0, 2, 0, 3);
  crvmat(kMatrix, 5, 4, 2, 2);
  const float x[8] = {2.2f, 3.8f, 3.8f, 2.2f, 2.2f, 3.8f, 3.0f, 0}, y[8] = {0.2f, 0.2f, 1.4f, 1.4f, 1.6f, 1.6f, 2.8f, 0};
  const float z[8] = {0, 3, 6, 9, 1, 5, 10, 0};
  crvqdr(x, y, z, 4);
  const int i1[1] = {5}, i2[1] = {6}, i3[1] = {7};
  crvtri(x, y, z, 7, i1, i2, i3, 1);
  stdout_of([] { velfin(); });
  return file;
}

TEST_F(ColourPlot, DevicesAgreeWhereTheInkLies) {
  for (const bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smooth" : "flat");
    std::vector<std::string> files;
    for (const char* device : {"PNG", "PDF", "SVG", "PS"}) {
      if (smooth && (device[0] == 'S')) continue;
      const std::string file = gallery(device, smooth);
      EXPECT_EQ(test::reader_check(file), "") << file;
      files.push_back(file);
      test::drop_context();
    }
    // The PostScript page (the last) is turned: it is read and its images
    // checked, the others are drawn and compared.
    for (std::size_t k = 0; k + 1 < files.size(); ++k)
      ASSERT_EQ(test::reader_render(files[k], files[k] + ".pgm", 100), "") << files[k];
    for (std::size_t k = 1; k + 1 < files.size(); ++k) {
      double lost = 1, extra = 1;
      std::string report;
      ASSERT_TRUE(test::ink_unmatched(files[0] + ".pgm", files[k] + ".pgm", &lost, &extra, &report)) << report;
      EXPECT_LT(lost, 0.02) << files[k] << ": " << report;
      EXPECT_LT(extra, 0.02) << files[k] << ": " << report;
    }
    std::ifstream ps("colour.ps");
    const std::string text((std::istreambuf_iterator<char>(ps)), std::istreambuf_iterator<char>());
    EXPECT_EQ(count_of(text, "/ImageType 1 "), smooth ? 2 : 0);
    EXPECT_EQ(count_of(text, "/MaskColor"), 0);
    for (const std::string& file : files) std::remove(file.c_str());
  }
}

}  // namespace
}  // namespace vk
