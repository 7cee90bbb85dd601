// Coastlines, borders and shaded maps from the installed map data (the
// source tree's data/map): the window tests, the region selection of shdmap
// and the continent routines on a recording device, the messages of missing
// files and MAPFIL, and shaded land on a PNG compared with PIL's
// rasterisation of the same polygons.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pen/pen.h"
#include "plot2d/map.h"
#include "plot2d/map_data.h"
#include "plot2d/map_shade.h"
#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/recording_device.h"
#include "support/run_command.h"

namespace vk::test {
namespace {

constexpr const char* kMapFolder = VELKOR_SOURCE_DIR "/data/map";

TEST(MapWindow, PolygonAgainstTheWindow) {
  const float left_x[] = {-50, -40, -45}, y[] = {0, 0, 10};
  EXPECT_EQ(qqmapclp(left_x, y, 3, -10, 10, -20, 20), 1);
  const float one_in_x[] = {-50, 0, -45};
  EXPECT_EQ(qqmapclp(one_in_x, y, 3, -10, 10, -20, 20), -1);
  const float edge_x[] = {-10, 10, 10, -10}, edge_y[] = {-20, -20, 20, 20};
  EXPECT_EQ(qqmapclp(edge_x, edge_y, 4, -10, 10, -20, 20), 0);
  EXPECT_EQ(qqmapclp(nullptr, nullptr, 0, -10, 10, -20, 20), 0);
  // Beyond different edges is not "beyond one edge".
  const float corner_x[] = {-50, 0}, corner_y[] = {0, 50};
  EXPECT_EQ(qqmapclp(corner_x, corner_y, 2, -10, 10, -20, 20), -1);
}

// A map plot on the recording device, the data from the source tree.
class MapPlot : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    mapdir(kMapFolder);
  }
  void TearDown() override {
    if (ctx) ctx->device_driver = nullptr;
    stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
  void map_system(const char* projection, float xa, float xe, float ya, float ye) {
    projct(projection);
    axspos(300, 1800);
    axslen(2000, 1400);
    nograf();
    noclip();
    grafmp(xa, xe, xa, 30, ya, ye, ya, 30);
    ASSERT_EQ(ctx->level, 2);
    qqflush(ctx);
    RecordingDevice::install(ctx, true);
  }
  int fills() {
    qqflush(ctx);
    int n = 0;
    for (const Primitive& p : RecordingDevice::log) n += p.kind == Primitive::kFill;
    return n;
  }
  int lines() {
    qqflush(ctx);
    return static_cast<int>(RecordingDevice::polylines().size());
  }
};

// The polygons of a built-in region file by region number, counted with
// the file reader.
std::vector<int> regions_of(int number) {
  class Regions : public MapReceiver {
   public:
    std::vector<int> regions;
    void begin(int region, int, int, float) override { regions.push_back(region); }
    void point(float, float, bool) override {}
    void end() override {}
  } r;
  std::FILE* f = std::fopen((std::string(kMapFolder) + "/map" + std::to_string(number) + ".dat").c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (!f) return {};
  map_read_polygons(qqctxany("test"), f, &r);
  std::fclose(f);
  return r.regions;
}

TEST_F(MapPlot, ShdmapSelectsRegions) {
  map_system("CYLI", -180, 180, -90, 90);
  shdpat(16);
  const std::vector<int> regions = regions_of(1);
  auto count = [&](std::vector<int> want) {
    int n = 0;
    for (int r : regions)
      for (int w : want) n += r == w;
    return n;
  };
  struct Case {
    const char* key;
    std::vector<int> regions;
  };
  const Case cases[] = {{"ALL", {1, 2, 3, 4, 5, 6, 7, 8}}, {"ANTA", {1}}, {"AFRI", {2}},    {"EURA", {3, 5}},
                        {"EURO", {3, 5}},                  {"AUST", {4}}, {"NORT", {6}},    {"SOUT", {7}},
                        {"LAKE", {8}}};
  for (const Case& c : cases) {
    RecordingDevice::log.clear();
    shdmap(c.key);
    EXPECT_EQ(fills(), count(c.regions)) << c.key;
    EXPECT_GT(fills(), 0) << c.key;
  }
  // The regions are in ascending order and every continent has land.
  for (std::size_t i = 1; i < regions.size(); ++i) EXPECT_LE(regions[i - 1], regions[i]);
  for (int r = 1; r <= 8; ++r) EXPECT_GT(count({r}), 0) << r;
  endgrf();
}

TEST_F(MapPlot, AntarcticaIsLeftOutOfANorthernConicalMap) {
  mapref(30, 60);
  map_system("CONI", -20, 40, 20, 70);
  shdpat(16);
  shdmap("ANTA");
  EXPECT_EQ(fills(), 0);
  EXPECT_EQ(lines(), 0);
  shdmap("EURO");
  EXPECT_GT(fills(), 0);
  endgrf();
}

TEST_F(MapPlot, ContinentRoutinesFillEveryRegionOfTheirFile) {
  map_system("CYLI", -180, 180, -90, 90);
  shdpat(0);  // the pattern comes from each entry
  struct Routine {
    void (*fn)(const int*, const int*, const int*, int);
    int file;
    int largest;
  };
  const Routine routines[] = {{shdafr, 4, 52}, {shdasi, 5, 51}, {shdaus, 6, 14}, {shdeur, 2, 52},
                              {shdnor, 7, 32}, {shdsou, 8, 13}, {shdusa, 3, 51}};
  for (const Routine& r : routines) {
    const int inray[] = {0}, ipray[] = {16}, icray[] = {-1};
    RecordingDevice::log.clear();
    const std::string printed = stdout_of([&] { r.fn(inray, ipray, icray, 1); });
    EXPECT_EQ(printed, "") << r.file;
    const std::vector<int> regions = regions_of(r.file);
    EXPECT_EQ(fills(), static_cast<int>(regions.size())) << r.file;
    for (int region : regions) {
      EXPECT_GE(region, 1) << r.file;
      EXPECT_LE(region, r.largest) << r.file;
    }
  }
  // The pattern and colour are restored.
  EXPECT_EQ(ctx->shading_pattern, 0);
  // A region number beyond the largest: warning 2 with the number, and the
  // rest is still drawn.
  const int inray[] = {53, 1}, ipray[] = {16, 16}, icray[] = {-1, -1};
  RecordingDevice::log.clear();
  const std::string printed = stdout_of([&] { shdafr(inray, ipray, icray, 2); });
  EXPECT_NE(printed.find("Warning 2:"), std::string::npos) << printed;
  EXPECT_NE(printed.find("53"), std::string::npos) << printed;
  EXPECT_GT(fills(), 0);
  endgrf();
}

TEST_F(MapPlot, EuropeanGroupsShadeTheirPartsWithTheirCountry) {
  map_system("CYLI", -180, 180, -90, 90);
  const std::vector<int> regions = regions_of(2);
  struct Group {
    int entry;
    std::vector<int> parts;
  };
  const Group groups[] = {{15, {34, 35, 40, 43, 45}}, {29, {36, 44}}, {31, {33, 37, 38, 39, 41, 42, 46}}};
  for (const Group& g : groups) {
    int want = 0;
    for (int r : regions) {
      want += r == g.entry;
      for (int p : g.parts) want += r == p;
    }
    const int inray[] = {g.entry}, ipray[] = {16}, icray[] = {-1};
    RecordingDevice::log.clear();
    shdeur(inray, ipray, icray, 1);
    EXPECT_EQ(fills(), want) << g.entry;
  }
  endgrf();
}

TEST_F(MapPlot, WorldDrawsCoastsAndBorders) {
  map_system("CYLI", -180, 180, -90, 90);
  world();
  const int coasts = lines();
  EXPECT_GT(coasts, 100);
  EXPECT_EQ(fills(), 0);  // the coasts are outlines only
  RecordingDevice::log.clear();
  mapopt("BOTH", "WORLD");
  world();
  EXPECT_GT(lines(), coasts);
  endgrf();
}

TEST_F(MapPlot, WorldFromUserFiles) {
  map_system("CYLI", -180, 180, -90, 90);
  // MAPF without mapfil: warning 118 and nothing at all, not even borders.
  mapbas("MAPF");
  mapopt("BOTH", "WORLD");
  std::string printed = stdout_of([] { world(); });
  EXPECT_NE(printed.find("Warning 118: No call to MAPFIL before"), std::string::npos) << printed;
  EXPECT_EQ(lines(), 0);
  mapopt("COAS", "WORLD");
  // A MAPG file with a "#" line between two points leaves a gap there.
  {
    std::ofstream f("coast.txt");
    f << "10 10\n20 10\n# gap\n30 10\n40 10\n";
  }
  mapfil("coast.txt", "MAPG");
  RecordingDevice::log.clear();
  world();
  EXPECT_EQ(lines(), 2);
  // The same lines as a GSHHS file, and a folder in its place.
  mapfil(".", "GSHH");
  printed = stdout_of([] { world(); });
  EXPECT_NE(printed.find("Warning 36: File error"), std::string::npos) << printed;
  endgrf();
}

TEST_F(MapPlot, MissingFilesEndTheRoutineWithWarning36) {
  map_system("CYLI", -180, 180, -90, 90);
  mapdir("/nonexistent/maps");
  const std::int32_t colour = ctx->current_colour;
  for (auto fn : {+[] { shdmap("ALL"); }, +[] { world(); }, +[] { shdmap("GSHL"); }, +[] { map("EURO", "ALL"); }}) {
    RecordingDevice::log.clear();
    const std::string printed = stdout_of(fn);
    EXPECT_NE(printed.find("Warning 36: File error"), std::string::npos) << printed;
    EXPECT_NE(printed.find("/nonexistent/maps/"), std::string::npos) << printed;
    EXPECT_EQ(fills(), 0);
    EXPECT_EQ(ctx->current_colour, colour);
  }
  endgrf();
}

TEST_F(MapPlot, MapDrawsTheLinesOfAContinent) {
  map_system("CYLI", -30, 60, 30, 75);
  map("EURO", "COAS");
  const int coasts = lines();
  EXPECT_GT(coasts, 10);
  RecordingDevice::log.clear();
  map("EURO", "ALL");
  EXPECT_GT(lines(), coasts);
  // Every line file of "ALL" is there.
  RecordingDevice::log.clear();
  EXPECT_EQ(stdout_of([] { map("ALL", "ALL"); }), "");
  EXPECT_GT(lines(), coasts);
  RecordingDevice::log.clear();
  const std::string printed = stdout_of([] { map("ASIEN", "COAS"); });
  EXPECT_NE(printed.find("Warning 2:"), std::string::npos) << printed;
  EXPECT_EQ(lines(), 0);
  endgrf();
}

TEST_F(MapPlot, SeaOfAWorldProjectionStaysInsideItsOutline) {
  map_system("MOLL", -180, 180, -90, 90);
  const int m = map_outline(ctx, nullptr, nullptr, 0);
  ASSERT_GT(m, 10);
  std::vector<float> ox(static_cast<std::size_t>(m)), oy(static_cast<std::size_t>(m));
  map_outline(ctx, ox.data(), oy.data(), m);
  const float sx = static_cast<float>(ctx->page_origin_x), sy = static_cast<float>(ctx->page_origin_y);
  // The outline's extent on the scan line at y (page coordinates).
  auto span = [&](float y, float* left, float* right) {
    bool found = false;
    for (int i = 0, j = m - 1; i < m; j = i++) {
      const float y0 = oy[j] + sy, y1 = oy[i] + sy;
      if ((y0 <= y) == (y1 <= y)) continue;
      const float x = ox[j] + sx + (y - y0) / (y1 - y0) * (ox[i] - ox[j]);
      *left = found ? std::min(*left, x) : x;
      *right = found ? std::max(*right, x) : x;
      found = true;
    }
    return found;
  };
  shdmap("SEA");
  const auto lines_drawn = RecordingDevice::polylines();
  ASSERT_GT(lines_drawn.size(), 500u);
  int outside = 0;
  for (const auto& line : lines_drawn) {
    for (const auto& [x, y] : line) {
      float left = 0, right = 0;
      if (!span(y, &left, &right) || x < left - 1.5f || x > right + 1.5f) ++outside;
    }
  }
  EXPECT_EQ(outside, 0);
  endgrf();
}

TEST_F(MapPlot, ShorelinesShadeWithoutOverflow) {
  map_system("CYLI", -180, 180, -90, 90);
  shdpat(16);
  for (const char* key : {"GSHL", "GSHI", "LSEA", "ISEA"}) {
    RecordingDevice::log.clear();
    const std::string printed = stdout_of([key] { shdmap(key); });
    EXPECT_EQ(printed, "") << key;
    EXPECT_GT(static_cast<int>(RecordingDevice::log.size()), 100) << key;
  }
  // No high resolution is installed: warning 36.
  const std::string printed = stdout_of([] { shdmap("GSHH"); });
  EXPECT_NE(printed.find("gshhs_h.b"), std::string::npos) << printed;
  endgrf();
}

// Shaded land on a PNG against PIL's rasterisation of the region file.
class LandRaster : public TempFolderTest {};

TEST_F(LandRaster, LandAndSeaMatchAnIndependentFill) {
  for (const char* mode : {"LAND", "SEA"}) {
    SCOPED_TRACE(mode);
    stdout_of([] {
      metafl("PNG");
      setfil("land.png");
      filmod("DELETE");
      velini();
    });
    mapdir(kMapFolder);
    projct("CYLI");
    axspos(100, 1300);  // on the default page of 2970 by 2100 units
    axslen(2200, 1100);
    nograf();
    grafmp(-180, 180, -180, 30, -90, 90, -90, 30);
    const std::string printed = stdout_of([mode] { shdmap(mode); });
    EXPECT_EQ(printed, "");
    stdout_of([] { velfin(); });
    const std::string out =
        output_of("/usr/bin/python3 " + quoted(VELKOR_SOURCE_DIR "/tests/map/land_raster.py") + " land.png " +
                  quoted(std::string(kMapFolder) + "/map1.dat") + " 2970 2100 100 1300 2200 1100 -180 180 -90 90 " +
                  (std::string(mode) == "LAND" ? "land" : "sea"));
    double leak = 1, lost = 1;
    ASSERT_EQ(std::sscanf(out.c_str(), "leak %lf lost %lf", &leak, &lost), 2) << out;
    EXPECT_LT(leak, 0.01) << out;
    EXPECT_LT(lost, 0.01) << out;
  }
}

// The world maps of examples/worldmaps.c on PNG, PDF and SVG: every file is
// accepted by its reader, and the vector files put their ink where the PNG
// has it.
TEST_F(LandRaster, WorldMapsAgreeAcrossDevices) {
  expect_devices_agree(
      "VELKOR=" + quoted(VELKOR_SOURCE_DIR "/data") + " " + quoted(VELKOR_BINARY_DIR "/examples/worldmaps") + " MOLL",
      {"world_moll"});
}

}  // namespace
}  // namespace vk::test
