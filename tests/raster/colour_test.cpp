// Colour tables, colour values and the colour-table file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "raster/colour.h"
#include "support/fresh_context.h"

namespace vk {
namespace {

using test::stdout_of;

// Exercises the colour-table routines: named tables, explicit colour values, nearest-entry
// searches, HSV conversion, user tables and saving or loading a table. A test opens a context at
// level 1, calls a routine, then reads the packed table back as red, green and blue. Many of the
// routines take no context argument, so the tests depend on open() returning the context those
// calls change. Refusals are seen by capturing standard output, often together with a check that
// tables or output arguments kept their values.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << '(' << c.r << ',' << c.g << ',' << c.b << ')'; }

// A table entry holds red in bits 16 to 23, green in bits 8 to 15 and blue in the low byte, so
// 0x00FF8000 reads as (255,128,0). Explicit values from intrgb run the other way, with red lowest,
// so the two forms must not be compared directly. The index is not checked and must be 0 to 255.
Rgb entry(const PlotContext* ctx, int i) {
  const std::int32_t e = ctx->colour_table[i];
  return {(e >> 16) & 255, (e >> 8) & 255, e & 255};
}

class Colour : public test::FreshContext {
 protected:
  // A context at level 1 on the PNG device, as velini leaves it.
  PlotContext* open(int device = 604) {
    PlotContext* ctx = qqgetctx(0, 3, "test");
    ctx->device_number = device;
    ctx->level = 1;
    return ctx;
  }
};

TEST_F(Colour, RainbowAndSpectrumKnotsAndInterpolation) {
  PlotContext* ctx = open();
  // Neighbouring entries test the rounding: RAIN 1 to 3 fit steps of 4.25 in red and 8.5 in blue,
  // so 42.5 becomes 43 and 76.5 becomes 77. Reversed tables mirror the index as 255 - i, which is
  // why RRAI 254 equals RAIN 1.
  struct Case {
    const char* table;
    int index;
    Rgb rgb;
  } cases[] = {
      {"RAIN", 0, {0, 0, 0}},       {"RAIN", 1, {34, 0, 68}},     {"RAIN", 2, {38, 0, 77}},
      {"RAIN", 3, {43, 0, 85}},     {"RAIN", 96, {0, 255, 255}},  {"RAIN", 192, {255, 255, 0}},
      {"RAIN", 200, {255, 221, 0}}, {"RAIN", 254, {255, 0, 0}},   {"RAIN", 255, {255, 255, 255}},
      {"SPEC", 0, {0, 0, 0}},       {"SPEC", 1, {255, 0, 255}},   {"SPEC", 2, {250, 0, 255}},
      {"SPEC", 26, {129, 0, 255}},  {"SPEC", 216, {255, 192, 0}}, {"SPEC", 254, {255, 0, 0}},
      {"SPEC", 255, {255, 255, 255}}, {"RRAI", 254, {34, 0, 68}}, {"RSPE", 0, {255, 255, 255}},
      {"TEMP", 149, {253, 55, 0}},  {"TEMP", 150, {255, 57, 0}},  {"TEMP", 255, {255, 255, 255}},
      {"GREY", 128, {128, 128, 128}}, {"RGRE", 0, {255, 255, 255}}, {"RGRE", 255, {0, 0, 0}},
      {"VGA", 6, {170, 85, 0}},     {"SMAL", 6, {255, 128, 0}},
  };
  for (const Case& c : cases) {
    setvlt(c.table);
    EXPECT_EQ(entry(ctx, c.index), c.rgb) << c.table << " entry " << c.index;
  }
}

TEST_F(Colour, DerivedIndicesAndNamedColours) {
  PlotContext* ctx = open();
  // A longer, lower-case name still selects the rainbow, so matching ignores case and extra
  // letters.
  setvlt("rainbo");
  EXPECT_EQ(ctx->table_id, kRain);
  EXPECT_EQ(ctx->foreground_colour, 255);
  EXPECT_EQ(ctx->colour_range_last, 254);
  EXPECT_EQ(ctx->named_colours[5], intrgb(1, 128 / 255.0f, 0));
  EXPECT_EQ(ctx->default_bar_colours[8], ctx->named_colours[0]);  // the cycle restarts at WHITE
  EXPECT_EQ(ctx->default_bar_colours[7], ctx->named_colours[7]);

  // GREY has to be loaded before SMAL: the check of entry 128 below relies on the ramp it leaves
  // behind.
  setvlt("GREY");
  setvlt("SMAL");
  EXPECT_EQ(ctx->foreground_colour, 1);
  EXPECT_EQ(ctx->highest_colour, 9);
  EXPECT_EQ(ctx->colour_range_first, 1);
  EXPECT_EQ(ctx->colour_range_last, 8);
  // Entries beyond the small table keep the grey ramp, but are not searched.
  EXPECT_EQ(entry(ctx, 128), (Rgb{128, 128, 128}));
  // Entry 128 still holds an exact match for this grey, so the answer 6 shows that the search
  // stops at the small table's end.
  EXPECT_EQ(indrgb(0.5f, 0.5f, 0.5f), 6);
  EXPECT_EQ(ctx->named_colours[8], intrgb(1, 1, 1));  // BLACK is white with the small table

  // PostScript: paper colours and the background at the top of the table.
  PlotContext* ps = open(501);
  setvlt("RAIN");
  EXPECT_EQ(ps->background_colour, 255);
  EXPECT_EQ(ps->foreground_colour, 0);
  setvlt("SMAL");
  EXPECT_EQ(entry(ps, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(entry(ps, 1), (Rgb{0, 0, 0}));
}

TEST_F(Colour, UnknownTableChangesNothing) {
  PlotContext* ctx = open();
  // Starting from a known table lets the last check tell a kept table from a replaced one.
  setvlt("GREY");
  std::string out = stdout_of([] { setvlt("PLAID"); });
  EXPECT_NE(out.find("Warning 2"), std::string::npos) << out;
  EXPECT_EQ(ctx->table_id, kGrey);
}

TEST_F(Colour, ExplicitColoursAndTheirChecks) {
  // Fractions slightly outside 0 to 1 are clamped, so 1.0005 gives 255 and -0.0005 gives 0, while
  // 1.01 and -0.01 return -1. A valid result has 1 in its top byte, then blue, green and red: pure
  // blue is 0x01FF0000.
  struct Case {
    float r, g, b;
    int value;
  } cases[] = {
      {1, 0, 0, 0x010000FF},     {0.5f, 0.5f, 0.5f, 0x01808080}, {1.0005f, 0, 0, 0x010000FF},
      {0, 0, 1, 0x01FF0000},     {-0.0005f, 1, 0, 0x0100FF00},   {1.01f, 0, 0, -1},
      {0, -0.01f, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(intrgb(c.r, c.g, c.b), c.value) << c.r << ' ' << c.g << ' ' << c.b;

  PlotContext* ctx = open();
  // In the grey table entry i is (i,i,i), so the expected channel values follow directly from the
  // index.
  setvlt("GREY");
  float r = -1, g = -1, b = -1;
  getind(128, &r, &g, &b);
  EXPECT_FLOAT_EQ(r, 128 / 255.0f);
  EXPECT_FLOAT_EQ(b, 128 / 255.0f);
  getind(0x01FF8000, &r, &g, &b);  // explicit: blue 255, green 128, red 0
  EXPECT_FLOAT_EQ(r, 0.0f);
  EXPECT_FLOAT_EQ(g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(b, 1.0f);
  // -7 can't be a colour fraction, so a write to r would show.
  r = -7;
  std::string out = stdout_of([&] { getind(256, &r, &g, &b); });
  EXPECT_NE(out.find("Warning 2"), std::string::npos);
  EXPECT_EQ(r, -7);  // outputs untouched after a refusal
  EXPECT_EQ(stdout_of([] { EXPECT_EQ(indrgb(1.5f, 0, 0), -1); }).empty(), false);

  float fr, fg, fb;
  qqclrrgb(ctx, 0x010000FF, &fr, &fg, &fb);
  EXPECT_FLOAT_EQ(fr, 1.0f);
  // getind refuses 256 and above without the explicit marker, but this routine wraps: 320 becomes
  // entry 64.
  qqclrrgb(ctx, 256 + 64, &fr, &fg, &fb);  // an index modulo 256
  EXPECT_FLOAT_EQ(fr, 64 / 255.0f);
  // Squared distance to grey 11 is 1 + 0 + 1 = 2, against 0 + 1 + 4 = 5 for both grey 10 and grey
  // 12.
  EXPECT_EQ(qqnearcl(ctx, 10, 11, 12), 11);
}

TEST_F(Colour, HsvConversions) {
  open();
  // The last case by hand: v is the maximum 1, s is (1 - 0.25) / 1 = 0.75, and h is 60 x (0.5 -
  // 0.25) / 0.75 = 20. Greys have no hue and expect 0; black also has a maximum of 0, so
  // saturation can't come from a plain division.
  struct Case {
    float r, g, b, h, s, v;
  } cases[] = {
      {1, 0, 0, 360, 1, 1},  // red largest, green the smallest: (5 + 1) x 60
      {0, 0, 1, 240, 1, 1},   {0, 1, 0, 120, 1, 1},   {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
      {1, 1, 0, 60, 1, 1},    {0, 0, 0, 0, 0, 0},     {1, 0.5f, 0.25f, 20, 0.75f, 1},
  };
  for (const Case& c : cases) {
    float h, s, v;
    rgbhsv(c.r, c.g, c.b, &h, &s, &v);
    EXPECT_NEAR(h, c.h, 1e-4) << c.r << ' ' << c.g << ' ' << c.b;
    EXPECT_NEAR(s, c.s, 1e-6);
    EXPECT_NEAR(v, c.v, 1e-6);
    float r, g, b;
    // The computed values go back in, not the expected ones, so errors of both directions add up
    // within the tolerance.
    hsvrgb(h, s, v, &r, &g, &b);
    EXPECT_NEAR(r, c.r, 1e-5);
    EXPECT_NEAR(g, c.g, 1e-5);
    EXPECT_NEAR(b, c.b, 1e-5);
  }
  float r, g, b;
  hsvrgb(360, 1, 1, &r, &g, &b);
  EXPECT_FLOAT_EQ(r, 1);
  EXPECT_FLOAT_EQ(g, 0);
  EXPECT_FLOAT_EQ(b, 0);
  r = 9;
  EXPECT_FALSE(stdout_of([&] { hsvrgb(361, 1, 1, &r, &g, &b); }).empty());
  EXPECT_EQ(r, 9);
}

TEST_F(Colour, UserTablesAndSingleEntries) {
  float red[3] = {1, 0.5f, 0.002f}, green[3] = {0, 0.5f, 0}, blue[3] = {0, 0, 1};
  myvlt(red, green, blue, 3);  // level 0: kept by the next setvlt
  // open() must follow myvlt, because it raises the level to 1. The stored table then replaces the
  // named one for a single setvlt, which clears the flag.
  PlotContext* ctx = open();
  setvlt("RAIN");
  EXPECT_EQ(ctx->user_table_flag, 0);
  EXPECT_EQ(entry(ctx, 1), (Rgb{128, 128, 0}));  // 127.5 rounds away from zero
  // 0.002 x 255 is 0.51, which rounds to 1.
  EXPECT_EQ(entry(ctx, 2), (Rgb{1, 0, 255}));
  setvlt("RAIN");  // now the rainbow again
  EXPECT_EQ(entry(ctx, 1), (Rgb{34, 0, 68}));

  // A bad fraction anywhere refuses the whole table.
  blue[2] = 1.01f;
  EXPECT_FALSE(stdout_of([&] { myvlt(red, green, blue, 3); }).empty());
  // Entry 0 would be (255,0,0) if the valid entries had been stored before the bad one was found.
  EXPECT_EQ(entry(ctx, 0), (Rgb{0, 0, 0}));
  EXPECT_FALSE(stdout_of([&] { myvlt(red, green, blue, 0); }).empty());

  setind(7, 0.2f, 0.4f, 0.6f);
  EXPECT_EQ(entry(ctx, 7), (Rgb{51, 102, 153}));
  EXPECT_FALSE(stdout_of([] { setind(256, 0, 0, 0); }).empty());
  // There is no tolerance here: 1.0001 is refused, although intrgb accepts 1.0005.
  EXPECT_FALSE(stdout_of([] { setind(5, 0, 1.0001f, 0); }).empty());
}

TEST_F(Colour, TableFileRoundTripAndHostileLines) {
  PlotContext* ctx = open();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velkor_colour_test";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "temp.vlt").string();
  std::filesystem::remove(file);
  setvlt("TEMP");
  std::int32_t saved[256];
  std::copy(ctx->colour_table, ctx->colour_table + 256, saved);
  vltfil(file.c_str(), "SAVE");
  EXPECT_EQ(ctx->vlt_file_flag, 1);
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "  0.000000  0.000000  0.000000");
  // Loading a different table first means the comparison passes only if the file restores the
  // entries.
  setvlt("GREY");
  vltfil(file.c_str(), "load");
  // Six decimals are enough to recover each byte: an error of 0.0000005 times 255 is far below the
  // half step that would change the rounding.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(ctx->colour_table[i], saved[i]) << i;

  // Short lines, commas, garbage, an overlong line, out-of-range values and
  // an early end: each line acts on its own entry only.
  const std::string hostile = (dir / "hostile.vlt").string();
  {
    // The inner block closes the stream, so the whole file is on disk before vltfil reads it.
    std::ofstream out(hostile);
    out << "1,0,0\n"                       // 0: red
        << "0.5 0.5\n"                     // 1: too few fields, unchanged
        << "x y z\n"                       // 2: unchanged
        << "0 0 1" << std::string(500, ' ') << "9 9 9\n"  // 3: blue; the tail is ignored
        << "2 0 0\n"                       // 4: refused with a warning
        << "0 1 0";                        // 5: green, no newline, then the end
  }
  // With grey loaded, an entry its line left alone still reads (i,i,i).
  setvlt("GREY");
  std::string out = stdout_of([&] { vltfil(hostile.c_str(), "LOAD"); });
  EXPECT_NE(out.find("Warning 2"), std::string::npos);
  EXPECT_EQ(entry(ctx, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(entry(ctx, 1), (Rgb{1, 1, 1}));
  EXPECT_EQ(entry(ctx, 2), (Rgb{2, 2, 2}));
  EXPECT_EQ(entry(ctx, 3), (Rgb{0, 0, 255}));
  EXPECT_EQ(entry(ctx, 4), (Rgb{4, 4, 4}));
  EXPECT_EQ(entry(ctx, 5), (Rgb{0, 255, 0}));
  EXPECT_EQ(entry(ctx, 6), (Rgb{6, 6, 6}));

  out = stdout_of([&] { vltfil((dir / "missing" / "x.vlt").string().c_str(), "LOAD"); });
  EXPECT_NE(out.find("Warning 36"), std::string::npos) << out;
  // The file exists here, so the warning comes from the unknown option.
  out = stdout_of([&] { vltfil(file.c_str(), "KEEP"); });
  EXPECT_NE(out.find("Warning 2"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vk
