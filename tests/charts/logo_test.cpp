// The institution logo: kranpl's place, size, turn and colours on the
// recording device, the even-odd fill of its design, the settings' checks,
// and krslogo's images, boxes and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/context.h"
#include "plot2d/user_fixture.h"
#include "support/plot_fixture.h"
#include "support/readers.h"

namespace vk::test {
namespace {

using Line = std::vector<std::pair<float, float>>;

class Logo : public UserPlot {
 protected:
  std::vector<Line> lines() {
    qqflush(ctx);
    return RecordingDevice::polylines();
  }
  // The square's outline: the closed polyline of four corners (five points).
  std::vector<Line> squares() {
    std::vector<Line> out;
    for (const Line& l : lines())
      if (l.size() == 5 && l.front() == l.back() && std::hypot(l[1].first - l[0].first, l[1].second - l[0].second) > 400)
        out.push_back(l);
    return out;
  }
  // Horizontal spans drawn in each colour: (colour, y, x1, x2).
  struct Span {
    std::int32_t colour;
    float y, x1, x2;
  };
  std::vector<Span> spans() {
    qqflush(ctx);
    std::vector<Span> out;
    std::int32_t colour = -1;
    float px = 0, py = 0;
    for (const Primitive& p : RecordingDevice::log) {
      if (p.kind == Primitive::kColour) colour = p.value;
      if (p.kind == Primitive::kDraw && p.y == py && p.x != px)
        out.push_back({colour, p.y, std::min(px, p.x), std::max(px, p.x)});
      if (p.kind == Primitive::kMove || p.kind == Primitive::kDraw) px = p.x, py = p.y;
    }
    return out;
  }
  // Whether spans of the colour cover the point (spans lie 2 plot units apart).
  static bool covered(const std::vector<Span>& all, std::int32_t colour, float x, float y) {
    for (const Span& s : all)
      if (s.colour == colour && std::fabs(s.y - y) <= 1.01f && s.x1 <= x && x <= s.x2) return true;
    return false;
  }
};

// The square's upper-left corner at each page corner, with the default
// edge of 300 plot units: (W - 299, 0) for the upper right, (0, H - 299)
// for the lower left. (The square spans 301 units, so at a lower or right
// corner its last unit lies beyond the page.)
TEST_F(Logo, CornersOfThePage) {
  const float w = static_cast<float>(ctx->page_width), h = static_cast<float>(ctx->page_height);
  ASSERT_EQ(ctx->logo_size, 300);
  const struct {
    int corner;
    float x, y;
  } cases[] = {{1, 0, h - 299}, {2, w - 299, h - 299}, {3, w - 299, 0}, {4, 0, 0}};
  krlclr(2, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.corner);
    RecordingDevice::log.clear();
    kranpl(c.corner);
    qqflush(ctx);
    // The square in its colour: its outline and the spans inside.
    float lo_x = 1e9, lo_y = 1e9, hi_x = -1e9, hi_y = -1e9;
    std::int32_t colour = -1;
    for (const Primitive& p : RecordingDevice::log) {
      if (p.kind == Primitive::kColour) colour = p.value;
      if ((p.kind == Primitive::kMove || p.kind == Primitive::kDraw) && colour == 2) {
        lo_x = std::min(lo_x, p.x), lo_y = std::min(lo_y, p.y), hi_x = std::max(hi_x, p.x), hi_y = std::max(hi_y, p.y);
      }
    }
    EXPECT_NEAR(lo_x, c.x, 0.01);
    EXPECT_NEAR(lo_y, c.y, 0.01);
    EXPECT_GE(hi_x - lo_x, 299);
    EXPECT_GE(hi_y - lo_y, 299);
  }
}

// krlang(90) turns the logo about its centre: the square keeps its place,
// the letters turn anticlockwise on the page (the K's upper-left corner,
// design point (9, 9), moves to the lower left).
TEST_F(Logo, TurnsAboutItsCentre) {
  krlpos(1000, 500);
  krlsiz(520);  // 10 plot units a design unit
  krlclr(2, 1);
  for (const float angle : {0.0f, 90.0f}) {
    SCOPED_TRACE(angle);
    krlang(angle);
    RecordingDevice::log.clear();
    kranpl(1);  // the corner is not looked at after krlpos
    const auto found = squares();
    ASSERT_EQ(found.size(), 1u);
    float lo_x = 1e9, lo_y = 1e9, hi_x = -1e9, hi_y = -1e9;
    for (const auto& [x, y] : found[0]) {
      lo_x = std::min(lo_x, x), lo_y = std::min(lo_y, y), hi_x = std::max(hi_x, x), hi_y = std::max(hi_y, y);
    }
    EXPECT_NEAR(lo_x, 1000, 0.01);
    EXPECT_NEAR(lo_y, 500, 0.01);
    EXPECT_NEAR(hi_x, 1520, 0.01);
    EXPECT_NEAR(hi_y, 1020, 0.01);
    const float kx = 1090, ky = angle == 0 ? 590 : 930;
    bool k_found = false;
    for (const Line& l : lines())
      if (l.size() == 13 && std::fabs(l[0].first - kx) < 0.01 && std::fabs(l[0].second - ky) < 0.01) k_found = true;
    EXPECT_TRUE(k_found);
  }
}

// The fill: the square's colour covers the margin and the counters of O and
// R, never a letter; the letters' colour covers the letters, never a counter.
TEST_F(Logo, EvenOddFillOfTheDesign) {
  krlpos(1000, 500);
  krlsiz(520);
  krlclr(2, 3);
  kranpl(1);
  const auto all = spans();
  const auto at = [](float u, float v) { return std::pair<float, float>{1000 + 10 * u, 500 + 10 * v}; };
  // Design points: inside letters, inside counters, in the margin and
  // between letters.
  const std::pair<float, float> letters[] = {at(10.5f, 20), at(25.5f, 16.5f), at(36, 22), at(22, 35), at(34.5f, 40),
                                             at(18, 22)};
  const std::pair<float, float> counters[] = {at(26, 35.5f), at(38, 33)};
  const std::pair<float, float> open[] = {at(4, 26), at(13, 20), at(23, 16.5f), at(26, 26), at(47, 47)};
  for (const auto& [x, y] : letters) {
    EXPECT_TRUE(covered(all, 3, x, y)) << x << "," << y;
    EXPECT_FALSE(covered(all, 2, x, y)) << x << "," << y;
  }
  for (const auto& [x, y] : counters) {
    EXPECT_TRUE(covered(all, 2, x, y)) << x << "," << y;
    EXPECT_FALSE(covered(all, 3, x, y)) << x << "," << y;
  }
  for (const auto& [x, y] : open) {
    EXPECT_TRUE(covered(all, 2, x, y)) << x << "," << y;
    EXPECT_FALSE(covered(all, 3, x, y)) << x << "," << y;
  }
}

// Background 0: no square, only the letters in colour 1 (their outlines
// and fill inside the letters' extent); the current colour comes back.
TEST_F(Logo, BackgroundZeroDrawsOnlyTheLetters) {
  krlpos(1000, 500);
  krlsiz(520);
  krlclr(0, 1);
  setclr(5);
  qqflush(ctx);
  RecordingDevice::log.clear();
  kranpl(1);
  qqflush(ctx);
  std::vector<std::int32_t> colours;
  for (const Primitive& p : RecordingDevice::log) {
    if (p.kind == Primitive::kColour) colours.push_back(p.value);
    if (p.kind == Primitive::kMove || p.kind == Primitive::kDraw) {
      EXPECT_GE(p.x, 1090 - 0.01f);
      EXPECT_LE(p.x, 1430 + 0.01f);
      EXPECT_GE(p.y, 590 - 0.01f);
      EXPECT_LE(p.y, 930 + 0.01f);
    }
  }
  ASSERT_FALSE(colours.empty());
  EXPECT_EQ(colours.front(), 1);
  EXPECT_EQ(colours.back(), 5);
  EXPECT_EQ(ctx->current_colour, 5);

  // nofill: only the eight outlines.
  nofill();
  RecordingDevice::log.clear();
  kranpl(1);
  EXPECT_EQ(lines().size(), 8u);
}

// Refused settings keep what was there; each colour out of range is reported.
TEST_F(Logo, RefusedSettings) {
  krlsiz(400);
  krlclr(4, 5);
  const int before = warnings();
  std::string out = stdout_of([] { krlsiz(0); });
  EXPECT_NE(out.find("Warning 2:"), std::string::npos);
  EXPECT_EQ(ctx->logo_size, 400);
  out = stdout_of([] { krlclr(300, -1); });
  EXPECT_NE(out.find(" 300)"), std::string::npos) << out;
  EXPECT_NE(out.find(" -1)"), std::string::npos) << out;
  EXPECT_EQ(ctx->logo_colours[0], 4);
  EXPECT_EQ(ctx->logo_colours[1], 5);
  // The small table's colours run from 0 to 9.
  setvlt("SMAL");
  out = stdout_of([] { colkrl(0, 10); });
  EXPECT_NE(out.find(" 10)"), std::string::npos) << out;
  colkrl(0, 9);
  EXPECT_EQ(ctx->logo_colours[1], 9);
  RecordingDevice::log.clear();
  out = stdout_of([] { kranpl(5); });
  EXPECT_NE(out.find(" 5)"), std::string::npos) << out;
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(warnings(), before + 5);
}

class LogoImages : public PlotFileTest {
 protected:
  static std::string run(const char* device, int size, const char* kind) {
    metafl(device);
    filmod("DELETE");
    return stdout_of([&] {
      velini();
      velenv(VELKOR_SOURCE_DIR "/data");
      krslogo(100, 200, size, kind);
      PlotContext* ctx = qqcurctx();
      box[0] = ctx->include_box[0], box[1] = ctx->include_box[1];
      box[2] = ctx->include_box[2], box[3] = ctx->include_box[3];
      frame_after = ctx->frame_thickness;
      velfin();
    });
  }
  static inline int box[4];
  static inline int frame_after;
};

// On PDF, size 150 with "text" in any case places logo150t.gif (148 x 82
// pixels) in a box three times its table size: 444 x 246.
TEST_F(LogoImages, PdfBoxIsThreeTimesTheTable) {
  const std::string out = run("PDF", 150, "tExT");
  EXPECT_EQ(out.find("<<<< Warning"), std::string::npos) << out;
  EXPECT_EQ(box[0], 100);
  EXPECT_EQ(box[1], 200);
  EXPECT_EQ(box[2], 444);
  EXPECT_EQ(box[3], 246);
  EXPECT_EQ(frame_after, 1);
  std::string report;
  ASSERT_EQ(run_readers("pixels velkor.pdf image.ppm", &report), 0) << report;
  std::ifstream in("image.ppm", std::ios::binary);
  std::string magic;
  int w = 0, h = 0;
  in >> magic >> w >> h;
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(w, 148);
  EXPECT_EQ(h, 82);
}

// On an image device the box is the table's; the note image lands in the
// PNG where the box says.
TEST_F(LogoImages, PngBoxIsTheTable) {
  const std::string out = run("PNG", 100, "NOTE");
  EXPECT_EQ(out.find("<<<< Warning"), std::string::npos) << out;
  EXPECT_EQ(box[2], 100);
  EXPECT_EQ(box[3], 40);
  EXPECT_EQ(reader_check("velkor.png"), "");
}

// Refusals: devices that take no images, unknown sizes and keywords.
TEST_F(LogoImages, Refusals) {
  const struct {
    const char* device;
    int size;
    const char* kind;
    const char* warning;
  } cases[] = {
      {"SVG", 150, "NOTE", "Warning 40:"}, {"GKSV", 150, "NOTE", "Warning 40:"},
      {"PNG", 160, "NOTE", "Warning 152: Bad size for KRS logo"}, {"PNG", 150, "NOPE", "Warning 2:"},
      {"PDF", 0, "TEXT", "Warning 152:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.size) + " " + c.kind);
    const std::string out = run(c.device, c.size, c.kind);
    EXPECT_NE(out.find(c.warning), std::string::npos) << out;
    EXPECT_EQ(out.find("Warning 36"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace vk::test
