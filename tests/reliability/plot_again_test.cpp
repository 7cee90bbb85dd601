// plot_again_test.cpp: a plot drawn after other plots in the same context
// gives the picture it gives in a fresh context: nothing that one plot set
// (transparency, transparent colours, pens, legends, axis state) carries
// over into the next.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/context.h"
#include "raster/device_record.h"
#include "support/plot_fixture.h"
#include "velorc.h"

namespace vk::test {
namespace {

constexpr int kN = 12;

// A smooth field over a kN x kN grid.
struct Field {
  float x[kN], y[kN], z[kN * kN];
  Field() {
    for (int i = 0; i < kN; ++i) x[i] = y[i] = static_cast<float>(i);
    for (int i = 0; i < kN; ++i)
      for (int j = 0; j < kN; ++j) z[i * kN + j] = std::sin(0.5f * i) * std::cos(0.4f * j);
  }
};

struct Kind {
  const char* name;
  std::function<void()> draw;  // between velini and the readback
};

std::vector<Kind> kinds() {
  static const Field f;
  static float cx[50], cy[50];
  for (int i = 0; i < 50; ++i) cx[i] = static_cast<float>(i), cy[i] = std::sin(0.2f * i);
  return {
      {"curves", [] {
         graf(0, 50, 0, 10, -1, 1, -1, 0.5);
         curve(cx, cy, 50);
         endgrf();
       }},
      {"axes", [] {
         name("X-axis", "X");
         titlin("Axes", 1);
         graf(0, 10, 0, 2, 0, 5, 0, 1);
         grid(2, 2);
         title();
         endgrf();
       }},
      {"legends", [] {
         static char buf[3 * 20 + 1];
         graf(0, 50, 0, 10, -1, 1, -1, 0.5);
         curve(cx, cy, 50);
         legini(buf, 3, 20);
         leglin(buf, "first", 1);
         leglin(buf, "second", 2);
         leglin(buf, "third", 3);
         legend(buf, 3);
         endgrf();
       }},
      {"bars", [] {
         float x[5] = {1, 2, 3, 4, 5}, y1[5] = {0, 0, 0, 0, 0}, y2[5] = {3, 1, 4, 1, 5};
         graf(0, 6, 0, 1, 0, 6, 0, 1);
         bars(x, y1, y2, 5);
         endgrf();
       }},
      {"pies", [] {
         const float v[4] = {1, 2, 3, 4};
         piegrf("", 0, v, 4);
       }},
      {"contours", [] {
         graf(0, kN - 1, 0, 2, 0, kN - 1, 0, 2);
         for (int k = -2; k <= 2; ++k) contur(f.x, kN, f.y, kN, f.z, 0.4f * k);
         endgrf();
       }},
      {"shaded contours", [] {
         const float lev[5] = {-0.8f, -0.4f, 0, 0.4f, 0.8f};
         graf(0, kN - 1, 0, 2, 0, kN - 1, 0, 2);
         conshd(f.x, kN, f.y, kN, f.z, lev, 5);
         endgrf();
       }},
      {"3-D axes", [] {
         graf3d(0, 10, 0, 2, 0, 10, 0, 2, -1, 1, -1, 0.5);
         endgrf();
       }},
      {"surfaces", [] {
         graf3d(0, kN - 1, 0, 2, 0, kN - 1, 0, 2, -1, 1, -1, 0.5);
         surmat(f.z, kN, kN, 1, 1);
         endgrf();
       }},
      {"maps", [] {
         grafmp(-180, 180, -180, 90, -90, 90, -90, 30);
         world();
         endgrf();
       }},
      {"formulas", [] {
         texmod("ON");
         height(60);
         messag("$\\frac{a^2}{\\sqrt{b_1}}$", 400, 400);
       }},
      {"colour images", [] {
         graf(0, kN - 1, 0, 2, 0, kN - 1, 0, 2);
         autres(kN, kN);
         crvmat(f.z, kN, kN, 1, 1);
         endgrf();
       }},
      {"transparent figures", [] {
         // Sets what a plot must not leave to the next: automatic groups,
         // half transparency and a see-through background.
         tprmod("AUTO", "FIGU");
         tprmod("NOOP", "BACK");
         tprval(0.5f);
         setrgb(1, 0, 0);
         rlrec(100, 100, 800, 500);
         shdpat(16);
         rectan(200, 200, 900, 600);
       }},
      {"transparency group", [] {
         // Takes the transparency that a new plot starts with.
         tprini();
         shdpat(16);
         setrgb(0, 0, 1);
         rectan(300, 300, 900, 600);
         tprfin();
       }},
  };
}

// The page's pixels (four bytes each: red, green, blue, alpha) after the
// kind drew on an RGB memory raster; the context is the calling thread's,
// fresh or not.
std::vector<std::uint8_t> draw(const Kind& k) {
  metafl("VIRT");
  imgfmt("RGB");
  stdout_of([] { velini(); });
  PlotContext* ctx = qqcurctx();
  std::vector<std::uint8_t> pixels;
  if (!ctx || ctx->level < 1 || !ctx->device_record) {
    ADD_FAILURE() << k.name << ": no raster";
    return pixels;
  }
  // The direction of successive ticks is the one thing a plot hands on.
  ctx->tick_toggle = 0;
  stdout_of([&] { k.draw(); });
  sendbf();
  // The raster as it stands, its pixels' alpha with their colour.
  const DeviceRecord* r = ctx->device_record;
  EXPECT_EQ(r->raster_rgba, 1) << k.name;
  const std::size_t row = static_cast<std::size_t>(r->area_width) * 4;
  for (int y = 0; y < r->area_height; ++y) {
    const std::uint8_t* p = r->raster_pixels + static_cast<std::size_t>(y) * r->raster_row_bytes;
    pixels.insert(pixels.end(), p, p + row);
  }
  stdout_of([] { velfin(); });
  return pixels;
}

std::size_t differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return a.size() + b.size();
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); i += 4)
    if (std::memcmp(&a[i], &b[i], 4) != 0) ++n;
  return n;
}

class PlotAgain : public TempFolderTest {};

// Every kind drawn alone in a fresh context, then all kinds twice over in
// one context: each drawing gives the fresh picture.
TEST_F(PlotAgain, EveryKindDrawsInAUsedContextAsInAFreshOne) {
  const std::vector<Kind> all = kinds();
  std::vector<std::vector<std::uint8_t>> fresh;
  for (const Kind& k : all) {
    drop_context();
    fresh.push_back(draw(k));
    EXPECT_GT(differing(fresh.back(), std::vector<std::uint8_t>(fresh.back().size(), fresh.back()[0])), 0u)
        << k.name << " drew nothing";
  }
  drop_context();
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < all.size(); ++i) {
      const std::vector<std::uint8_t> again = draw(all[i]);
      EXPECT_EQ(differing(again, fresh[i]), 0u) << all[i].name << ", round " << round + 1;
    }
}

}  // namespace
}  // namespace vk::test
