// The readers of the map data layouts on small hand-made files: the polygon
// and line grammars of the built-in files, GSHHS headers of each version
// and damaged point data, and MAPG text lines.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plot2d/map_data.h"
#include "support/fresh_context.h"

namespace vk {
namespace {

using test::FreshContext;
using test::stdout_of;

// What a reader handed on, as text: "[r" for a polygon of region r, points
// as "lon,lat" (with "m" for a move), "]" at its end.
class Trace : public MapReceiver {
 public:
  std::string text;
  std::vector<int> levels;
  std::vector<float> norths;
  void begin(int region, int level, int, float north) override {
    text += '[';
    text += std::to_string(region);
    levels.push_back(level);
    norths.push_back(north);
  }
  void point(float lon, float lat, bool draw) override {
    char b[64];
    std::snprintf(b, sizeof b, " %s%g,%g", draw ? "" : "m", lon, lat);
    text += b;
  }
  void end() override { text += "]"; }
};

std::FILE* memory_file(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// Values of a built-in file, padded with filler to whole records unless
// told otherwise.
std::string values(std::vector<std::int32_t> v, bool pad = true) {
  while (pad && v.size() % kMapValuesPerRecord) v.push_back(kMapFiller);
  return std::string(reinterpret_cast<const char*>(v.data()), v.size() * 4);
}

// A stored coordinate pair of a point in degrees.
std::int32_t lon_of(double lon) { return static_cast<std::int32_t>((lon + 180) * 1000); }
std::int32_t lat_of(double lat) { return static_cast<std::int32_t>((lat + 90) * 1000); }

class MapDataReaders : public FreshContext {
 protected:
  PlotContext* ctx() {
    PlotContext* c = qqcurctx();
    return c ? c : qqgetctx(0, 3, "test");
  }

  std::string polygons(const std::string& bytes, std::string* out = nullptr) {
    Trace t;
    std::FILE* f = memory_file(bytes);
    std::string printed = stdout_of([&] { map_read_polygons(ctx(), f, &t); });
    std::fclose(f);
    if (out) *out = printed;
    return t.text;
  }
  std::string lines(const std::string& bytes) {
    Trace t;
    std::FILE* f = memory_file(bytes);
    map_read_lines(ctx(), f, &t);
    std::fclose(f);
    return t.text;
  }
  std::string mapg(const std::string& text, std::string* out = nullptr) {
    Trace t;
    std::FILE* f = memory_file(text);
    std::string printed = stdout_of([&] { map_read_mapg(ctx(), f, &t); });
    std::fclose(f);
    if (out) *out = printed;
    return t.text;
  }
};

TEST_F(MapDataReaders, PolygonGrammarRegionsFillerAndEnd) {
  // Region 2 with two points (filler between them), region 8 with one;
  // values after the end marker are not read.
  const std::string file = values({2000, kMapDraw, lon_of(10), lat_of(20), kMapFiller, lon_of(11), lat_of(-21),
                                   8000, kMapMove, lon_of(-170.5), lat_of(0), kMapEnd, 5000, kMapDraw, 1, 2});
  EXPECT_EQ(polygons(file), "[2 10,20 11,-21][8 -170.5,0]");
  // Points before the first region value belong to no polygon.
  EXPECT_EQ(polygons(values({lon_of(1), lat_of(1), 3000, kMapDraw, lon_of(2), lat_of(2), kMapEnd})), "[3 2,2]");
  // Region values are rounded to the nearest integer of v/1000.
  EXPECT_EQ(polygons(values({6600, kMapDraw, lon_of(0), lat_of(0), kMapEnd})), "[7 0,0]");
}

TEST_F(MapDataReaders, IncompleteLastRecordIsNotUsed) {
  std::vector<std::int32_t> v = {4000, kMapDraw, lon_of(1), lat_of(2)};
  while (v.size() < kMapValuesPerRecord) v.push_back(kMapFiller);
  v.push_back(lon_of(3));  // a second record of three values only
  v.push_back(lat_of(4));
  v.push_back(kMapEnd);
  EXPECT_EQ(polygons(values(v, false)), "[4 1,2]");
}

TEST_F(MapDataReaders, PolygonPointsBeyondTheMapAreSkippedWithAWarning) {
  std::string printed;
  // A latitude value of 190 degrees (280000) is no point of any map.
  EXPECT_EQ(polygons(values({1000, kMapDraw, lon_of(5), 280000, lon_of(6), lat_of(7), kMapEnd}), &printed),
            "[1 6,7]");
  EXPECT_NE(printed.find("Warning 119: Read error"), std::string::npos) << printed;
}

TEST_F(MapDataReaders, LineGrammarMarkersSayHowAPointIsReached) {
  // Move to A (marker -3000), draw to B (-2000), draw to C (no marker),
  // move to D, keep moving to E (another marker keeps the mode), draw to F.
  const std::string file = values({lon_of(1), lat_of(1), kMapMove, lon_of(2), lat_of(2), kMapDraw, lon_of(3),
                                   lat_of(3), lon_of(4), lat_of(4), kMapMove, lon_of(5), lat_of(5), kMapFiller,
                                   lon_of(6), lat_of(6), kMapDraw, kMapEnd});
  EXPECT_EQ(lines(file), "[-1 m1,1 2,2 3,3 m4,4 m5,5 6,6]");
  // The mode starts as move; the last pair before the end is reached too.
  EXPECT_EQ(lines(values({lon_of(7), lat_of(8), lon_of(9), lat_of(10), kMapEnd})), "[-1 m7,8 m9,10]");
  // A longitude without its latitude before a marker is dropped.
  EXPECT_EQ(lines(values({lon_of(7), kMapDraw, lon_of(1), lat_of(2), kMapDraw, kMapEnd})), "[-1 1,2]");
}

// A GSHHS polygon in big-endian order: header (8 values, then the extra
// bytes of the version) and points in micro-degrees.
std::string gshhs(std::int32_t id, int level, int version, const std::vector<std::int32_t>& points,
                  std::int32_t north = 0, std::int32_t count = INT32_MIN) {
  std::vector<std::int32_t> v = {id, count != INT32_MIN ? count : static_cast<std::int32_t>(points.size() / 2),
                                 level | (version << 8), 0, 0, 0, north, 0};
  std::string out;
  auto put = [&out](std::int32_t x) {
    const auto u = static_cast<std::uint32_t>(x);
    const char b[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                       static_cast<char>(u)};
    out.append(b, 4);
  };
  for (std::int32_t x : v) put(x);
  const int extra = version == 0 ? 4 : (version >= 7 ? 12 : 0);
  out.append(static_cast<std::size_t>(extra), '\x7f');  // not read as data
  for (std::int32_t x : points) put(x);
  return out;
}

TEST_F(MapDataReaders, GshhsHeaderVersionsAndPoints) {
  // Version 0 has 4 bytes more header, 7 and later 12, versions 1-6 none;
  // longitudes above 180 are reduced by 360.
  const std::string file = gshhs(1, 1, 0, {10000000, 20000000, 350000000, -5000000}, -61000000) +
                           gshhs(2, 2, 7, {1500000, 2500000}) + gshhs(3, 3, 3, {-4000000, 89000000}) +
                           gshhs(4, 1, 12, {181000000, 0});
  Trace t;
  std::FILE* f = memory_file(file);
  EXPECT_EQ(map_read_gshhs(ctx(), f, file.size(), &t), 0);
  std::fclose(f);
  EXPECT_EQ(t.text, "[-1 10,20 -10,-5][-1 1.5,2.5][-1 -4,89][-1 -179,0]");
  EXPECT_EQ(t.levels, (std::vector<int>{1, 2, 3, 1}));
  EXPECT_FLOAT_EQ(t.norths[0], -61.0f);
}

TEST_F(MapDataReaders, GshhsDamagedData) {
  struct Case {
    const char* what;
    std::string file;
    int result;
    const char* trace;
    bool warned;
  };
  const std::string good = gshhs(1, 1, 12, {1000000, 2000000});
  std::string cut = good + gshhs(2, 1, 12, {3000000, 4000000, 5000000, 6000000});
  cut.resize(cut.size() - 4);
  const Case cases[] = {
      // A count beyond the bytes left is not trusted: nothing of it is read.
      {"count beyond the file", good + gshhs(2, 1, 12, {1, 2}, 0, 2000000000), 1, "[-1 1,2]", true},
      {"negative count", gshhs(2, 1, 12, {}, 0, -5), 1, "", true},
      {"points cut short", cut, 1, "[-1 1,2]", true},
      // The file ends where the next header is incomplete: no warning.
      {"header cut short", good + good.substr(0, 20), 0, "[-1 1,2]", false},
      {"point beyond the globe", gshhs(5, 1, 12, {1000000, 95000000, 400000000, 0, 7000000, 8000000}), 0,
       "[-1 7,8]", true},
  };
  for (const Case& c : cases) {
    Trace t;
    std::FILE* f = memory_file(c.file);
    int result = -1;
    const std::string printed = stdout_of([&] { result = map_read_gshhs(ctx(), f, c.file.size(), &t); });
    std::fclose(f);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(t.text, c.trace) << c.what;
    EXPECT_EQ(printed.find("Warning 119: Read error") != std::string::npos, c.warned) << c.what << printed;
  }
}

// Text of a long line: head, count blanks, tail.
std::string padded(const char* head, std::size_t count, char fill, const char* tail) {
  std::string s(head);
  s.append(count, fill);
  s.append(tail);
  return s;
}

TEST_F(MapDataReaders, MapgLines) {
  struct Case {
    const char* what;
    std::string text;
    const char* trace;
    bool warned;
  };
  const Case cases[] = {
      {"blank separator after leading blanks", "  12.5 47.25\n", "[-1 m12.5,47.25]", false},
      {"tab separator", "12.5\t47.25\n", "[-1 m12.5,47.25]", false},
      // No blank and no tab: not a point (never the point (0, 0)).
      {"comma only", "12.5,47.25\n", "[-1]", true},
      {"gap at a # line", "1 2\n3 4\n# next\n5 6\n7 8", "[-1 m1,2 3,4 m5,6 7,8]", false},
      {"carriage returns", "1 2\r\n3 4\r\n", "[-1 m1,2 3,4]", false},
      {"not-a-number", "nan 4\n1 inf\n-INF 3\n", "[-1]", true},
      {"beyond the globe", "400 10\n10 -91\n", "[-1]", true},
      // A skipped line lifts the pen.
      {"skipped line between points", "1 2\nbad\n3 4\n", "[-1 m1,2 m3,4]", true},
      // A line longer than 131 characters is one line, not several points.
      {"long line", padded("12.5", 200, ' ', "47.25\n1 1\n"), "[-1 m12.5,47.25 1,1]", false},
      {"very long line", padded("1", 5000, '1', " 2\n1 1\n"), "[-1 m1,1]", true},
      // Text where a number belongs is no point either: the pen lifts, and
      // the warning comes once for the file.
      {"names between points", "1 2\nFrance Paris\n3 4\n12 Vienna\n5 6\n", "[-1 m1,2 m3,4 m5,6]", true},
  };
  for (const Case& c : cases) {
    std::string printed;
    EXPECT_EQ(mapg(c.text, &printed), c.trace) << c.what;
    std::size_t warnings = 0;
    for (std::size_t at = 0; (at = printed.find("Warning 119: Read error", at)) != std::string::npos; ++at) ++warnings;
    EXPECT_EQ(warnings, c.warned ? 1u : 0u) << c.what << printed;
  }
}

}  // namespace
}  // namespace vk
