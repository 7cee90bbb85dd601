// The box around a text (background and frame), character clipping against
// the clip circle, and the levels of height and angle.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "device/driver.h"
#include "device/primitives.h"
#include "support/plot_fixture.h"
#include "support/recording_device.h"
#include "pen/pen.h"
#include "text/text.h"

namespace vk::test {
namespace {

// A device that keeps the corners of every polygon fill and the colour of
// each.
struct FillLog {
  static inline std::vector<std::vector<std::pair<float, float>>> polygons;
  static inline std::vector<std::int32_t> colours;
  static inline std::int32_t colour = 0;
  static void set_colour(PlotContext*, const DevColour& c) { colour = c.value; }
  static int fill(PlotContext*, float* x, float* y, int n) {
    polygons.emplace_back();
    for (int i = 0; i < n; ++i) polygons.back().emplace_back(x[i], y[i]);
    colours.push_back(colour);
    return kFillDone;
  }
  static constexpr DeviceDriver kDriver = {
      .name = "fills", .caps = kCapRawColour, .colour = set_colour, .fill = fill};
};

class TextBox : public TempFolderTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    TempFolderTest::SetUp();
    stdout_of([] { velini(); });
    ctx = qqcurctx();
    ASSERT_NE(ctx, nullptr);
    height(30);  // line spacing 1.5: a margin of 15 on every side
    ASSERT_FLOAT_EQ(ctx->line_spacing, 1.5f);
  }
  void TearDown() override {
    ctx->device_driver = nullptr;
    stdout_of([] { velfin(); });
    TempFolderTest::TearDown();
  }
};

// The box of "AB" at (100, 200): upper-left (100 - m, 200 - m - k e),
// Hb = 2m + h + k e, Wb = 2m + L, with m = 15, e = (0.8 + 0.6 - 1) h = 12
// and k the number of exponent and index characters.
TEST_F(TextBox, BackgroundBoxSurroundsTheTextWithItsMargin) {
  ctx->device_driver = &FillLog::kDriver;
  struct {
    const char* text;
    bool mixed;
    int k;
  } cases[] = {{"AB", false, 0}, {"A[B", true, 1}, {"A[B]C", true, 2}, {"A[B", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ctx->mix_alphabets_on = c.mixed ? 1 : 0;
    const int L = nlmess(c.text);
    FillLog::polygons.clear();
    FillLog::colours.clear();
    txtbgd(5);
    qqdcolour(ctx, 3);
    messag(c.text, 100, 200);
    txtbgd(-1);
    ASSERT_EQ(FillLog::polygons.size(), 1u);
    EXPECT_EQ(FillLog::colours[0], 5);
    EXPECT_EQ(ctx->current_colour, 3);  // the text and what follows keep their colour
    const int top = 200 - 15 - c.k * 12, hb = 60 + c.k * 12, wb = 30 + L;
    const std::vector<std::pair<float, float>> want = {
        {85, top}, {85, top + hb - 1}, {85 + wb - 1, top + hb - 1}, {85 + wb - 1, top}};
    ASSERT_EQ(FillLog::polygons[0].size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(FillLog::polygons[0][i].first, want[i].first, 0.01) << i;
      EXPECT_NEAR(FillLog::polygons[0][i].second, want[i].second, 0.01) << i;
    }
  }
  ctx->mix_alphabets_on = 0;
}

TEST_F(TextBox, BackgroundBoxTurnsWithTheText) {
  ctx->device_driver = &FillLog::kDriver;
  FillLog::polygons.clear();
  angle(90);
  txtbgd(5);
  const int L = nlmess("AB");
  messag("AB", 500, 500);
  ASSERT_EQ(FillLog::polygons.size(), 1u);
  // Along the baseline is up the page, down from the top is to the right.
  const auto& p = FillLog::polygons[0];
  const float x0 = 500 - 15, y0 = 500 + 15;
  EXPECT_NEAR(p[0].first, x0, 0.01);
  EXPECT_NEAR(p[0].second, y0, 0.01);
  EXPECT_NEAR(p[1].first, x0 + 59, 0.01);  // (0, Hb - 1)
  EXPECT_NEAR(p[1].second, y0, 0.01);
  EXPECT_NEAR(p[3].first, x0, 0.01);  // (Wb - 1, 0)
  EXPECT_NEAR(p[3].second, y0 - (30 + L - 1), 0.01);
}

TEST_F(TextBox, FrameOfTheGivenThicknessAroundTheBox) {
  RecordingDevice::install(ctx);
  const int L = nlmess("AB");
  for (int n : {1, 3}) {
    SCOPED_TRACE(n);
    frmess(n);
    RecordingDevice::log.clear();
    messag("AB", 100, 200);
    qqflush(ctx);
    // The closed outlines that are no glyph strokes: corners of the box,
    // and for n = 3 two more frames outside it.
    std::vector<std::array<float, 4>> frames;
    for (const auto& line : RecordingDevice::polylines()) {
      if (line.size() != 5 || line.front() != line.back()) continue;
      float x1 = 1e9f, y1 = 1e9f, x2 = -1e9f, y2 = -1e9f;
      for (auto [x, y] : line) x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
      if (x2 - x1 > 30 + L - 10) frames.push_back({x1, y1, x2, y2});
    }
    ASSERT_EQ(static_cast<int>(frames.size()), n);
    for (int i = 0; i < n; ++i) {
      EXPECT_FLOAT_EQ(frames[i][0], 85 - i);
      EXPECT_FLOAT_EQ(frames[i][1], 185 - i);
      EXPECT_FLOAT_EQ(frames[i][2], 85 + 30 + L - 1 + i);
      EXPECT_FLOAT_EQ(frames[i][3], 185 + 60 - 1 + i);
    }
  }
  frmess(0);
}

// The cell centre is the baseline point advanced by half the width and
// raised by half the height; a centre exactly on the circle is drawn.
TEST_F(TextBox, CharacterClippingAgainstTheCircle) {
  ctx->circle_x = 1000;
  ctx->circle_y = 1000;
  ctx->circle_radius = 100;
  ctx->char_clip_on = 0;
  EXPECT_EQ(qqchrclp(ctx, 5000, 5000, 10, 10), 0);
  ctx->char_clip_on = 1;
  struct {
    int angle;
    float x, y;
    int clipped;
  } cases[] = {
      {0, 1000 - 10, 1000 + 10, 0},        // centre on the circle's centre
      {0, 1100 - 10, 1000 + 10, 0},        // centre exactly on the circle
      {0, 1101 - 10, 1000 + 10, 1},        // just outside
      {0, 1000 - 10, 900 + 10 - 1, 1},     // above the top
      {90, 1000 + 10, 1099 + 10, 0},       // turned: advance is up, raise is left
      {90, 1000 + 10, 1101 + 10, 1},
  };
  for (const auto& c : cases) {
    angle(c.angle);
    EXPECT_EQ(qqchrclp(ctx, c.x, c.y, 10, 10), c.clipped) << c.angle << " " << c.x << " " << c.y;
  }
  ctx->char_clip_on = 0;
}

TEST(TextLevels, HeightRefusedAndAngleStoredOutsideAPlot) {
  drop_context();
  EXPECT_EQ(stdout_of([] { angle(30); }), " <<<< Warning 3: Incorrect level in angle!   ( 0)\n");
  PlotContext* c = qqcurctx();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->text_angle, 30);
  const int h = c->text_height;
  EXPECT_EQ(stdout_of([&] { height(h + 5); }), " <<<< Warning 3: Incorrect level in height!   ( 0)\n");
  EXPECT_EQ(c->text_height, h);
  EXPECT_NEAR(c->text_sin, 0.5f, 1e-6);
  EXPECT_NEAR(c->text_cos, std::sqrt(3.0f) / 2, 1e-6);
  drop_context();
}

TEST_F(TextBox, HeightOutOfRangeKeepsTheHeight) {
  for (int n : {0, 10001, -5}) {
    EXPECT_EQ(stdout_of([&] { height(n); }),
              " <<<< Warning 2: Incorrect parameter in height!   ( " + std::to_string(n) + ")\n");
    EXPECT_EQ(ctx->text_height, 30);
  }
  height(10000);
  EXPECT_EQ(ctx->text_height, 10000);
}

}  // namespace
}  // namespace vk::test
