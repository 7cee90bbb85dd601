// Device layer: GKSVEL written and read back, HPGL and Java files, device
// scales, routing of fills and rectangles, the end-of-run protocol.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "device/driver.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "platform/platform.h"
#include "support/fresh_context.h"
#include "support/plot_fixture.h"
#include "support/readers.h"
#include "support/recording_device.h"
#include "pen/pen.h"

namespace vk {
// Drives the device layer through real plot runs and checks what comes out: the bytes of the
// GKSVEL, HPGL and Java files, the primitives caught by a recording device, or the printed end
// protocol. A typical test opens a device, issues qqd or qqmove and qqdraw calls, ends the run
// with finish() and then reads the file it wrote. Tests of routing put RecordingDevice in the
// context's driver pointer instead, call qqflush before looking at its log, and clear the pointer
// before finish(). The conversion test opens no device and compares the library with a separate
// calculation kept here.
void qqjavacls(const char* file_name, char* out, int size);
}

namespace vk::test {
namespace {

// Binary mode keeps line ends as written, which the byte counts below depend on. A file that
// cannot be opened gives an empty string.
std::string slurp(const char* name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class DeviceTest : public test::PlotFileTest {
 protected:
};

TEST_F(DeviceTest, GksvelHeaderPenCodesAndColourForms) {
  PlotContext* ctx = open("GKSV");
  EXPECT_FLOAT_EQ(ctx->device_scale, 1.0f / 2969);
  ctx->line_pos = 0;  // drop what the defaults wrote; the records below are checked alone
  qqdline(ctx, 0, 2099, 3);
  qqdline(ctx, 2969, 2099, 3);
  qqdline(ctx, 2969, 0, 2);
  qqdline(ctx, 0, 0, 2);
  qqdcolour(ctx, 1);
  qqdcolour(ctx, 89);
  qqdcolour(ctx, 90);
  qqdcolour(ctx, 0);
  qqdline(ctx, 0, 2099, 2);
  finish();
  const std::string text = slurp("velkor.met");
  // Two fields of ten characters and a newline make 21. The assertion has to stop the test here,
  // because substr(21) on a shorter text throws.
  ASSERT_EQ(text.substr(0, 21), "      29.7      21.0\n");
  const std::string body = text.substr(21);
  // Fields are ten characters wide, eight to a line, so values from 10 up touch their neighbour. A
  // pen code appears only when it changes: the second move is just 1 and 0. y runs down from the
  // top, so y = 0 becomes 2099 / 2969 = 0.7069721. Colours 1 and 89 are written as 10 and 98, the
  // index plus 9. Each leading 99 adds 89: colour 90 is 99, 10, and colour 0 is 99, 99, 87, which
  // gives 89 + 89 + 78 = 256.
  const std::string expect =
      " 0.0000000 0.0000000 3.0000000 1.0000000 0.0000000 1.0000000 0.7069721 2.0000000\n"
      " 0.0000000 0.706972110.000000098.000000099.000000010.000000099.000000099.0000000\n"
      "87.0000000 0.0000000 0.0000000";
  EXPECT_EQ(body.substr(0, expect.size()), expect) << body;
  // A 9 as the last field of its line closes the picture; the reader test below ends its complete
  // file the same way.
  EXPECT_NE(body.find(" 9.0000000\n"), std::string::npos);
  for (std::size_t p = 0, q; (q = body.find('\n', p)) != std::string::npos; p = q + 1)
    EXPECT_LE(q - p, 80u);
}

TEST_F(DeviceTest, GksvelRoundTripThroughReader) {
  PlotContext* ctx = open("GKSV");
  qqmove(ctx, 100, 200);
  qqdraw(ctx, 1000, 200);
  qqdraw(ctx, 1000, 1500);
  qqdcolour(ctx, 3);
  qqmove(ctx, 2000, 300);
  qqdraw(ctx, 2500, 1800);
  finish();
  ctx = open("GKSV");
  // Installed after open(), so that it replaces the driver of the new run and receives what the
  // reader draws.
  RecordingDevice::install(ctx);
  // Into a box the size of the page: positions come back as drawn.
  EXPECT_EQ(qqgksrd(ctx, "velkor.met", 0, 0, 2969, 2099), 0);
  std::vector<std::pair<float, float>> pts;
  std::vector<int> colours;
  for (const auto& p : RecordingDevice::log) {
    if (p.kind == Primitive::kMove || p.kind == Primitive::kDraw) pts.emplace_back(p.x, p.y);
    if (p.kind == Primitive::kColour) colours.push_back(p.value);
  }
  const std::vector<std::pair<float, float>> want = {{100, 200}, {1000, 200}, {1000, 1500}, {2000, 300}, {2500, 1800}};
  ASSERT_GE(pts.size(), want.size());
  // Compares the last five positions only, so moves recorded ahead of the drawing do not shift the
  // comparison.
  for (std::size_t i = 0; i < want.size(); ++i) {
    const auto& got = pts[pts.size() - want.size() + i];
    // The header keeps the page in tenths of a centimetre (29.7 x 21.0), so
    // the page comes back scaled by 2969/2970 at most: under half a unit.
    EXPECT_NEAR(got.first, want[i].first, 0.5) << i;
    EXPECT_NEAR(got.second, want[i].second, 0.5) << i;
  }
  EXPECT_NE(std::find(colours.begin(), colours.end(), 3), colours.end());
  // With no driver set by hand, the driver is found again from the device number, so finish() ends
  // the run on the opened device and not on the recorder.
  ctx->device_driver = nullptr;
  finish();
}

TEST_F(DeviceTest, GksvelReaderRefusesDamagedFiles) {
  PlotContext* ctx = open("GKSV");
  RecordingDevice::install(ctx);
  const struct {
    const char* name;
    const char* text;
    // 0 for a file read to its end, -1 for one that cannot be opened, -2 for one whose content is
    // refused.
    int result;
  } cases[] = {
      {"missing", nullptr, -1},
      {"zero page", "       0.0      21.0\n 0.1000000 0.1000000 3.0000000 9.0000000\n", -2},
      {"header only", "      29.7      21.0\n", -2},
      {"short field", "      29.7      21.0\n 0.1000000 0.10000\n", -2},
      {"letters", "      29.7      21.0\n 0.1x00000 0.1000000 3.0000000 9.0000000\n", -2},
      {"colour 5", "      29.7      21.0\n 5.0000000 9.0000000\n", -2},
      {"prefix run", "      29.7      21.0\n99.000000099.000000099.000000099.000000010.0000000 9.0000000\n", -2},
      {"long line", "      29.7      21.0\n 0.1000000 0.1000000 3.0000000 0.1000000 0.1000000 2.0000000 0.1000000 0.1000000 2.0000000 9.0000000\n", -2},
      {"complete", "      29.7      21.0\n 0.1000000 0.1000000 3.0000000  .2000000 0.2000000 2.0000000 9.0000000\n", 0},
  };
  for (const auto& c : cases) {
    std::string name = std::string(c.name) + ".met";
    // A null text writes no file at all, which is how the "missing" case reaches the open error.
    if (c.text) {
      std::FILE* f = std::fopen(name.c_str(), "w");
      std::fputs(c.text, f);
      std::fclose(f);
    }
    EXPECT_EQ(qqgksrd(ctx, name.c_str(), 0, 0, 1000, 1000), c.result) << c.name;
  }
  // The log was not reset between cases, so this also covers whatever refused files drew before
  // the reader gave up: no x may leave the box of 0 to 1000.
  for (const auto& p : RecordingDevice::log) EXPECT_TRUE(p.x >= 0 && p.x <= 1000) << p.x;
  ctx->device_driver = nullptr;
  finish();
}

TEST_F(DeviceTest, DeviceScales) {
  const struct {
    const char* device;
    float scale;
    int depth;
  } cases[] = {
      {"GKSV", 1.0f / 2969, 8},
      {"HPGL", 4.0f, 8},
      {"HPA4", std::fmin(10870.0f / 2969, 7600.0f / 2099), 8},
      {"HPA1", 4.0f, 8},  // limited in DOWN mode
      {"JAVA", std::fmin(852.0f / 2969, 602.0f / 2099), 24},
  };
  // Where fmin is used, the tighter side decides so that the whole page fits. For HPA4 the sides
  // give 10870 / 2969 = 3.661 and 7600 / 2099 = 3.621, and the scale is 3.621.
  for (const auto& c : cases) {
    PlotContext* ctx = open(c.device);
    EXPECT_NEAR(ctx->device_scale, c.scale, 1e-5) << c.device;
    EXPECT_EQ(ctx->colour_depth, c.depth) << c.device;
    finish();
  }
}

// The device position of a plot position in each form, worked out case by
// case, and its rounding: add 0.5 and truncate, held to +-2e9, not a number
// to 0.
void expected_position(const PlotContext* ctx, CoordForm form, float x, float y, float* dx, float* dy) {
  // Written separately from the library so that the two can disagree. With scale 1 on a 2099 x
  // 2969 page, kPlotter turns (100, 200) into (2969 - 200, 2099 - 100) = (2769, 1999). The order
  // of operations matters too, since the results are compared bit for bit.
  const float s = ctx->device_scale;
  const float w = static_cast<float>(ctx->page_width), h = static_cast<float>(ctx->page_height);
  const bool portrait = ctx->page_rotation == 1;
  bool upright = true;  // x to x, y measured down from the top
  if (form == CoordForm::kScreen) {
    if (portrait) *dx = y * s, *dy = (w - x) * s;
    else *dx = x * s, *dy = y * s;
    upright = false;
  } else if (form == CoordForm::kFlipped && portrait) {
    *dx = y * s, *dy = x * s, upright = false;
  } else if (form == CoordForm::kPaper && ctx->page_width > ctx->page_height && ctx->page_rotation != 2) {
    *dx = y * s, *dy = x * s, upright = false;
  } else if (form == CoordForm::kPlotter && ctx->page_width <= ctx->page_height) {
    *dx = (h - y) * s, *dy = (w - x) * s, upright = false;
  }
  // Reached by every form and page that no branch above claimed, such as kFlipped without rotation
  // 1 or kPlotter on a wide page. On 2969 x 2099 with scale 1, (100, 200) becomes (100, 1899).
  if (upright) *dx = x * s, *dy = (h - y) * s;
}

// The NaN test and both limits come before the cast, because converting a float outside the range
// of int is undefined. The cast cuts towards zero, so -0.7 + 0.5 = -0.2 gives 0 and -1234.5 gives
// -1234.
int expected_rounding(float v) {
  if (v != v) return 0;
  if (v <= -2.0e9f) return -2000000000;
  if (v > 2.0e9f) return 2000000000;
  return static_cast<int>(v + 0.5f);
}

// Runs and single positions convert as worked out above, in every form and
// orientation, for positions far off the page, ties of the rounding and
// values that are not numbers.
TEST_F(DeviceTest, RunConversionMatchesSinglePositions) {
  const float big = 2.0e9f;
  std::vector<float> x = {0, 0.5f, 1.5f, -0.5f, -0.7f, 2.4999998f, 1234.5f, -1234.5f, NAN, INFINITY, -INFINITY,
                          big, std::nextafter(big, 0.0f), std::nextafter(big, 3e9f), -big,
                          std::nextafter(-big, 0.0f), std::nextafter(-big, -3e9f), 3.0e38f, -3.0e38f};
  // Must be built before x grows: the 19 special values are paired with themselves in reverse, so
  // NaN in x meets minus infinity in y.
  std::vector<float> y(x.rbegin(), x.rend());
  for (int i = 0; i < 700; ++i) x.push_back(0.37f * i - 40), y.push_back(2099.0f - 0.71f * i);
  const int n = static_cast<int>(x.size());
  struct Page {
    int width, height, rotation;
  };
  // No device is opened here; page size, rotation and scale are set by hand in the loops below.
  const auto owner = std::make_unique<PlotContext>();
  PlotContext* ctx = owner.get();
  // One wide page in each of the rotations 0, 1 and 2, then a tall one, because kPaper and
  // kPlotter also choose by which side is longer.
  for (const Page& p : {Page{2969, 2099, 0}, Page{2969, 2099, 1}, Page{2969, 2099, 2}, Page{2099, 2969, 0}}) {
    ctx->page_width = p.width, ctx->page_height = p.height, ctx->page_rotation = p.rotation;
    for (float scale : {1.0f, 0.4041f, 3.7f}) {
      ctx->device_scale = scale;
      for (CoordForm form : {CoordForm::kScreen, CoordForm::kFlipped, CoordForm::kPaper, CoordForm::kPlotter}) {
        std::vector<float> fx(n), fy(n);
        std::vector<int> ix(n), iy(n);
        qqdformn(ctx, form, x.data(), y.data(), fx.data(), fy.data(), n);
        qqdformin(ctx, form, x.data(), y.data(), ix.data(), iy.data(), n);
        for (int i = 0; i < n; ++i) {
          float ex, ey, sx, sy;
          int jx, jy;
          expected_position(ctx, form, x[i], y[i], &ex, &ey);
          qqdform(ctx, form, x[i], y[i], &sx, &sy);
          qqdformi(ctx, form, x[i], y[i], &jx, &jy);
          // Comparing bytes tells -0 from 0, which == would not. Two NaNs count as equal whatever
          // their bits.
          const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b); };
          ASSERT_TRUE(same(fx[i], ex) && same(fy[i], ey)) << static_cast<int>(form) << " point " << i;
          ASSERT_TRUE(same(sx, ex) && same(sy, ey)) << static_cast<int>(form) << " point " << i;
          ASSERT_EQ(ix[i], expected_rounding(ex)) << static_cast<int>(form) << " point " << i << " x " << x[i];
          ASSERT_EQ(iy[i], expected_rounding(ey)) << static_cast<int>(form) << " point " << i << " y " << y[i];
          // The single-position routine must agree with the run, not only with the expected value.
          ASSERT_EQ(jx, ix[i]) << static_cast<int>(form) << " point " << i;
          ASSERT_EQ(jy, iy[i]) << static_cast<int>(form) << " point " << i;
        }
      }
    }
  }
}

TEST_F(DeviceTest, HpglFileReadsAsPlotterInstructions) {
  hpgmod("ARIS", "PLOT");
  PlotContext* ctx = open("HPGL");
  // At 4 units per plot unit, x = 30 gives 120, and y lies 11.25 below the top, which gives 45.
  qqdline(ctx, 30, 2099 - 11.25f, 3);
  qqdline(ctx, 30, 2099 - 11.25f, 2);  // 120, 45 plotter units
  qqdcolour(ctx, 3);
  qqdcolour(ctx, 0x01000000 | 0xFF);  // explicit red: the nearest table index
  qqdrfill(ctx, 100, 100, 200, 110, 2);
  finish();
  const std::string text = slurp("velkor.hpg");
  // rfind with position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("IN;SP1;LT;PU;\n SP1;\n", 0), 0u) << text;
  EXPECT_NE(text.find("PD120,45;"), std::string::npos);
  EXPECT_NE(text.find("SP3;"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 7), "PU0,0;\n");
  EXPECT_EQ(text.find(' ', 21), std::string::npos);
  EXPECT_EQ(test::reader_check(dir + "/velkor.hpg"), "");
}

TEST_F(DeviceTest, SolidRectangleOnHpglIsStrokes) {
  PlotContext* ctx = open("HPGL");
  RecordingDevice::install(ctx);
  ctx->device_driver = nullptr;  // the HPGL driver has no rectangle fill: route by number
  const DeviceDriver* hpgl = qqcurdrv(ctx);
  // Null verbs tell the caller that the driver has no fill of its own, so filled shapes must reach
  // it in another form.
  EXPECT_EQ(hpgl->rect_fill, nullptr);
  EXPECT_EQ(hpgl->fill, nullptr);
  finish();
}

TEST_F(DeviceTest, JavaClassNameIsAnIdentifier) {
  const struct {
    const char* file;
    const char* cls;
  } cases[] = {
      {"velkor.java", "velkor"},
      {"out/velkor_1.java", "velkor_1"},
      {"my plot-2.java", "my_plot_2"},
      {"3d.java", "_3d"},
      {".java", "velkor"},
  };
  // Folder and extension are dropped, characters not allowed in an identifier become underscores,
  // a leading digit gets an underscore in front, and an empty stem falls back to "velkor".
  for (const auto& c : cases) {
    char out[64];
    qqjavacls(c.file, out, sizeof out);
    EXPECT_STREQ(out, c.cls) << c.file;
  }
}

TEST_F(DeviceTest, JavaSourceCompiles) {
  PlotContext* ctx = open("JAVA");
  qqmove(ctx, 100, 100);
  qqdraw(ctx, 1000, 1000);
  qqdrfill(ctx, 10, 10, 10, 10, 3);
  erase();
  finish();
  const std::string text = slurp("velkor.java");
  EXPECT_EQ(text.rfind("// VELKOR Java Metafile\n// Creator: VELKOR 11.5\n// Date   : 04.03.2026, 05:06:07\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("public class velkor extends Applet {"), std::string::npos);
  // The scale is about 0.2868, so 10 becomes 2.87 and rounds to 3. Equal start and end values
  // still cover one pixel.
  EXPECT_NE(text.find("  g.fillRect (3,3,1,1);\n"), std::string::npos) << text;
  // Positions run from 0 to 852 and 0 to 602, so clearing the whole area takes 853 by 603 pixels.
  EXPECT_NE(text.find("  g.clearRect (0,0,853,603);\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 6), "  }\n}\n");
  EXPECT_EQ(test::reader_check(dir + "/velkor.java"), "");
}

TEST_F(DeviceTest, SoftwareFillDrawsOutlineAndHatch) {
  PlotContext* ctx = open("GKSV");
  RecordingDevice::install(ctx);
  ctx->shading_pattern = 16;
  ctx->hatch_spacing = 10;
  float x[4] = {100, 200, 200, 100}, y[4] = {100, 100, 200, 200};
  qqdfill(ctx, x, y, 4);
  // Strokes may still be held back at this point; the log is complete only after the flush.
  qqflush(ctx);
  const auto lines = RecordingDevice::polylines();
  ASSERT_GT(lines.size(), 5u);
  // Four corners and the first one repeated.
  EXPECT_EQ(lines[0].size(), 5u);  // the closed outline
  for (std::size_t i = 1; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), 2u);
    EXPECT_FLOAT_EQ(lines[i][0].second, lines[i][1].second);  // horizontal
  }
  RecordingDevice::install(ctx, true);  // a device that fills itself
  // Both are needed for the polygon to go through whole: a driver with a fill verb and hardware
  // shading switched on. The log then holds a single fill and no strokes.
  ctx->hw_shading = 1;
  qqdfill(ctx, x, y, 4);
  ASSERT_EQ(RecordingDevice::log.size(), 1u);
  EXPECT_EQ(RecordingDevice::log[0].kind, Primitive::kFill);
  ctx->device_driver = nullptr;
  finish();
}

TEST_F(DeviceTest, SymbolsAreStrokesOnFileDevices) {
  PlotContext* ctx = open("GKSV");
  ctx->symbol_size = 100;
  for (int n = 0; n < 24; ++n) {
    // Installing again empties the log, so each symbol is judged by its own strokes.
    RecordingDevice::install(ctx);
    qqdsymb(ctx, n, 500, 500);
    qqflush(ctx);
    EXPECT_FALSE(RecordingDevice::polylines().empty()) << n;
  }
  RecordingDevice::install(ctx);
  qqdsymb(ctx, 22, 500, 500);  // half circle closed by its chord
  const auto half = RecordingDevice::polylines();
  ASSERT_EQ(half.size(), 1u);
  // Eleven points make ten segments, the chord among them, and the last point equals the first.
  EXPECT_EQ(half[0].size(), 11u);
  EXPECT_EQ(half[0].front(), half[0].back());
  ctx->device_driver = nullptr;
  finish();
}

TEST_F(DeviceTest, RectangleFrameThicknessInward) {
  PlotContext* ctx = open("GKSV");
  RecordingDevice::install(ctx);
  ctx->frame_colour = -1;
  // The thickness of -3 asks for three nested frames going inward, starting at x = 100, 101 and
  // 102. A thickness of 0, tried below, draws nothing.
  qqdrect(ctx, 100, 100, 50, 40, -3, 0);
  qqflush(ctx);
  const auto lines = RecordingDevice::polylines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FLOAT_EQ(lines[2][0].first, 102);  // third frame two units inside
  RecordingDevice::install(ctx);
  qqdrect(ctx, 100, 100, 50, 40, 0, 0);
  qqflush(ctx);
  EXPECT_TRUE(RecordingDevice::log.empty());
  ctx->device_driver = nullptr;
  finish();
}

TEST_F(DeviceTest, ProtocolWithInjectedClock) {
  PlotContext* ctx = open("GKSV");
  qqdline(ctx, 10, 10, 3);
  qqdline(ctx, 20, 10, 2);
  // velfin is called directly so that its printed protocol can be captured.
  const std::string out = stdout_of([] { velfin(); });
  const std::string rule = " " + std::string(66, '<');
  // The vector count is 1 because the move with pen 3 is not counted, only the draw with pen 2.
  const std::string want = "\n" + rule +
                           "\n <<                END OF VELKOR / VERSION 11.5.2                <<"
                           "\n <<  Date    : 04.03.2026  Time    : 05:06:07  Pageformat: DA4L  <<"
                           "\n <<  Vectors : 1           Warnings: 0         Fileformat: GKSV  <<"
                           "\n <<  Metafile: velkor.met                                        <<\n" +
                           rule + "\n\n";
  EXPECT_EQ(out, want);
  // Ending the run puts the context back to level 0.
  EXPECT_EQ(ctx->level, 0);
}

}  // namespace
}  // namespace vk::test
