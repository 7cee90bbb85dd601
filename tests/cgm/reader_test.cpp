// reader_test.cpp: CGM files read back into a plot, incfil's choice of
// reader and its refusals, and damaged files that must draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cgm/cgm_support.h"
#include "core/context.h"
#include "pen/cgm_read.h"
#include "raster/device_record.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "raster/raster.h"
#include "support/plot_fixture.h"
#include "support/recording_device.h"
#include "velorc.h"

namespace vk::test {
namespace {

// A CGM in direct colour with one polyline.
Bytes small_cgm(std::initializer_list<std::pair<int, int>> pts, bool end = true) {
  Bytes b;
  add(b, {0x00, 0x3F});
  add_string(b, "t");
  add(b, {0x20, 0x42, 0x00, 0x01});  // direct colour
  add_polyline(b, pts);
  if (end) add(b, {0x00, 0x40});
  return b;
}

class CgmReader : public PlotFileTest {
 protected:
  // A plot on a recording device; warnings go to the returned text.
  PlotContext* record() {
    PlotContext* ctx = open("GKSV");
    frame(0);  // incfil frames the box by default
    RecordingDevice::install(ctx);
    return ctx;
  }
  static std::string include(const char* name) {
    return stdout_of([name] { incfil(name); });
  }
  static int draws() {
    int n = 0;
    for (const auto& p : RecordingDevice::log) n += p.kind == Primitive::kMove || p.kind == Primitive::kDraw;
    return n;
  }
};

TEST_F(CgmReader, IndexedFileIsShiftedAndScaledIntoTheBox) {
  Bytes b;
  add(b, {0x00, 0x3F});
  add_string(b, "indexed");
  add(b, {0x50, 0x81, 0x03, 0x00});  // LINE COLOUR, index 3
  add_polyline(b, {{200 - 32767, 100 - 32767}, {2000 - 32767, 1000 - 32767}});
  add(b, {0x00, 0x40});
  write_bytes("indexed.cgm", b);
  PlotContext* ctx = record();
  ctx->include_colours = 0;
  ASSERT_EQ(qqcgmrd(ctx, "indexed.cgm", 0, 0, 1000, 1000), kCgmDone);
  // Extents 1001 x 501 (halved coordinates plus one); r = min(1000/1001, 1000/501).
  const double r = 1000.0 / 1001.0, B = r * 501;
  const auto& log = RecordingDevice::log;
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].kind, Primitive::kColour);
  EXPECT_EQ(log[0].value, 3);
  EXPECT_EQ(log[1].kind, Primitive::kMove);
  EXPECT_NEAR(log[1].x, 100 * r, 1e-3);
  EXPECT_NEAR(log[1].y, B - 50 * r, 1e-3);
  EXPECT_EQ(log[2].kind, Primitive::kDraw);
  EXPECT_NEAR(log[2].x, 1000 * r, 1e-3);
  EXPECT_NEAR(log[2].y, B - 500 * r, 1e-3);
}

TEST_F(CgmReader, WrittenFileComesBackWhereItWasDrawn) {
  // The plot spans the page, so the reader's scale is 1 in the page box.
  PlotContext* ctx = open("CGM");
  const float W = static_cast<float>(ctx->page_width), H = static_cast<float>(ctx->page_height);
  const std::vector<std::pair<float, float>> path = {{0, 0}, {W, 0}, {W, H}, {0, H}, {0, 0}, {1234, 567}};
  for (std::size_t i = 0; i < path.size(); ++i) qqdline(ctx, path[i].first, path[i].second, i ? 2 : 3);
  qqdcolour(ctx, 0x01000000 | 0x30 << 16 | 0x20 << 8 | 0x10);
  qqdline(ctx, 2000, 1000, 2);
  qqdcolour(ctx, 0x01FFFFFF);  // white: the background colour comes back
  qqdline(ctx, 100, 1000, 3);
  qqdline(ctx, 200, 1100, 2);
  finish();

  ctx = record();
  const std::int32_t background = ctx->background_colour;
  EXPECT_EQ(include("velkor.cgm"), "");
  std::vector<std::pair<float, float>> points;
  std::vector<std::int32_t> colours;
  for (const auto& p : RecordingDevice::log) {
    if (p.kind == Primitive::kColour) colours.push_back(p.value);
    if (p.kind == Primitive::kMove || p.kind == Primitive::kDraw) points.emplace_back(p.x, p.y);
  }
  const std::vector<std::pair<float, float>> want = {{0, 0},       {W, 0},       {W, H},     {0, H},    {0, 0},
                                                    {1234, 567}, {1234, 567}, {2000, 1000}, {100, 1000}, {200, 1100}};
  ASSERT_EQ(points.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // The extents count one unit beyond the last coordinate: y comes back
    // up to one unit lower on the page.
    EXPECT_NEAR(points[i].first, want[i].first, 0.5f) << i;
    EXPECT_NEAR(points[i].second, want[i].second + 0.5f, 0.51f) << i;
  }
  // black (velini's first colour) is the foreground, then the RGB colour,
  // then white as the background
  ASSERT_GE(colours.size(), 3u);
  EXPECT_EQ(colours.front(), ctx->foreground_colour);
  EXPECT_EQ(colours[colours.size() - 2], 0x01000000 | 0x30 << 16 | 0x20 << 8 | 0x10);
  EXPECT_EQ(colours.back(), background);

  // filclr NONE keeps the colours out.
  RecordingDevice::log.clear();
  filclr("NONE");
  include("velkor.cgm");
  for (const auto& p : RecordingDevice::log) EXPECT_NE(p.kind, Primitive::kColour);
}

TEST_F(CgmReader, PartitionedPolylineIsJoined) {
  Bytes b;
  add(b, {0x00, 0x3F});
  add_string(b, "p");
  add(b, {0x20, 0x42, 0x00, 0x01});
  add(b, {0x40, 0x3F, 0x80, 0x06});  // first partition: six bytes, more to come
  add(b, {0, 10, 0, 20, 0, 30});
  add(b, {0x00, 0x06});              // last partition: the rest of two points
  add(b, {0, 40, 0, 50, 0, 60});
  add(b, {0x00, 0x40});
  write_bytes("parts.cgm", b);
  PlotContext* ctx = record();
  ASSERT_EQ(qqcgmrd(ctx, "parts.cgm", 0, 0, 31, 31), kCgmDone);
  const auto lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 3u);
}

struct Damaged {
  const char* what;
  Bytes bytes;
  const char* warning;  // text the output must hold, "" for none
  bool draws;
};

TEST_F(CgmReader, DamagedAndRefusedFilesDrawNothing) {
  const Bytes valid = small_cgm({{10, 10}, {100, 50}});
  Bytes long_length = small_cgm({{10, 10}, {100, 50}});
  long_length[long_length.size() - 12] = 0x7F;  // the polyline's length word: 0x7F08 bytes
  Bytes blank_padded = small_cgm({{10, 10}, {100, 50}}, false);
  blank_padded.resize(160, ' ');
  const std::string text = "a line that is no metafile\n";
  const std::vector<Damaged> cases = {
      {"empty", {}, "Warning 194", false},
      {"one byte", {0x00}, "Warning 194", false},
      {"cut inside the first string", Bytes(valid.begin(), valid.begin() + 5), "Warning 194", false},
      {"cut inside the polyline", Bytes(valid.begin(), valid.end() - 5), "Warning 194", false},
      {"no END METAFILE", Bytes(valid.begin(), valid.end() - 2), "Warning 194", false},
      {"blank records, no END METAFILE", blank_padded, "Warning 194", false},
      {"length beyond the end", long_length, "Warning 194", false},
      {"no positive coordinate", small_cgm({{-10, -10}, {-100, -50}}), "", false},
      {"HPGL", {' ', 'S', 'P', '1', ';', '\n'}, "Warning 56", false},
      {"PDF", {'%', 'P', 'D', 'F', '-', '1', '.', '3', '\n'}, "Warning 56", false},
      {"text that is no GKSVEL file", Bytes(text.begin(), text.end()), "Warning 122", false},
      {"valid", valid, "", true},
  };
  record();
  for (const Damaged& c : cases) {
    write_bytes("case.cgm", c.bytes);
    RecordingDevice::log.clear();
    const std::string out = include("case.cgm");
    if (*c.warning)
      EXPECT_NE(out.find(c.warning), std::string::npos) << c.what << ": " << out;
    else
      EXPECT_EQ(out, "") << c.what;
    EXPECT_EQ(draws() > 0, c.draws) << c.what;
  }
  // A file that does not open is named, with the reason.
  EXPECT_NE(include("no such file").find("Warning 36: File error in incfil!   (no such file: No such file or directory)"),
            std::string::npos);
  std::filesystem::create_directory("folder.cgm");
  EXPECT_NE(include("folder.cgm").find("Warning 36: File error in incfil!   (folder.cgm: not a regular file)"),
            std::string::npos);
}

TEST_F(CgmReader, IncludedFileIsFramedAndPlacedInTheFileBox) {
  write_bytes("box.cgm", small_cgm({{0, 0}, {200, 100}}));
  PlotContext* ctx = record();
  filbox(100, 1100, 1000, 500);  // lower-left corner given: upper edge at 600
  frame(3);
  include("box.cgm");
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (const auto& p : RecordingDevice::log) {
    if (p.kind != Primitive::kMove && p.kind != Primitive::kDraw) continue;
    x0 = std::fmin(x0, p.x), x1 = std::fmax(x1, p.x), y0 = std::fmin(y0, p.y), y1 = std::fmax(y1, p.y);
  }
  // The frame lies up to three units outside the box.
  const float top = static_cast<float>(ctx->include_box[1]);
  EXPECT_TRUE(x0 >= 97 && x0 < 100) << x0;
  EXPECT_TRUE(x1 > 1099 && x1 <= 1102) << x1;
  EXPECT_TRUE(y0 >= top - 3 && y0 < top) << y0;
  EXPECT_TRUE(y1 > top + 499 && y1 <= top + 502) << y1;
  // The drawing itself: 200 x 100 halved is 100 x 50 (extents 101 x 51),
  // scaled by min(1000 / 101, 500 / 51) from the box's left edge.
  const auto lines = RecordingDevice::polylines();
  ASSERT_FALSE(lines.empty());
  const float r = std::fmin(1000.0f / 101, 500.0f / 51);
  EXPECT_NEAR(lines[0].back().first, 100 + 100 * r, 0.01);
}

// Pixels of the raster page that are not the background.
std::vector<bool> ink(PlotContext* ctx) {
  sendbf();  // the pen layer's last polyline
  DeviceRecord* rec = ctx->device_record;
  qqrflush(*rec);
  std::vector<bool> out;
  for (int y = 0; y < rec->area_height; ++y)
    for (int x = 0; x < rec->area_width; ++x)
      out.push_back(rec->raster_pixels[y * rec->raster_row_bytes + x * (rec->raster_rgba ? 4 : 1)] != 0);
  return out;
}

// Share of a's ink with no ink of b within one pixel.
double missed(const std::vector<bool>& a, const std::vector<bool>& b, int w, int h) {
  int total = 0, miss = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!a[y * w + x]) continue;
      ++total;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          near = u >= 0 && v >= 0 && u < w && v < h && b[v * w + u];
        }
      miss += !near;
    }
  }
  return total ? static_cast<double>(miss) / total : 1.0;
}

void line_plot() {
  PlotContext* ctx = qqcurctx();
  const int W = ctx->page_width, H = ctx->page_height;
  line(0, 0, W, 0);
  line(W, 0, W, H);
  line(W, H, 0, H);
  line(0, H, 0, 0);
  line(0, 0, W, H);
  color("red");
  line(500, 1500, 2000, 300);
  color("blue");
  rectan(1000, 1000, 600, 400);
}

TEST_F(CgmReader, IncludedPlotFilesMatchTheOriginalOnPng) {
  for (const char* device : {"GKSV", "CGM"}) {
    open(device);
    line_plot();
    finish();
  }
  PlotContext* ctx = open("PNG");
  line_plot();
  const std::vector<bool> original = ink(ctx);
  const int w = ctx->device_record->area_width, h = ctx->device_record->area_height;
  finish();
  for (const char* file : {"velkor.met", "velkor.cgm"}) {
    ctx = open("PNG");
    frame(0);  // no frame around the included file
    EXPECT_EQ(include(file), "") << file;
    const std::vector<bool> included = ink(ctx);
    finish();
    EXPECT_LT(missed(original, included, w, h), 0.01) << file;
    EXPECT_LT(missed(included, original, w, h), 0.01) << file;
  }
}

}  // namespace
}  // namespace vk::test
