// hostile_test.cpp: the C interface under hostile arguments (not-a-number,
// infinities, huge and negative sizes and counts, the ends of the int range,
// very long strings). Every case ends in the routine's warning or in a
// defined result; the sanitizer build turns any overflow or out-of-bounds
// access into a failure.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/fresh_context.h"
#include "velorc.h"

namespace vk::test {
namespace {

const float kNaN = std::nanf("");
const float kInf = INFINITY;
const std::string kLong(100000, 'A');

enum Stage { kBeforeInit, kPage, kAxes };

struct Case {
  const char* what;
  Stage stage;
  std::function<void()> call;
  int warning;  // the warning the call gives; 0 when it may draw or refuse quietly
};

// Puts the context at the stage: level 0, a page of the memory raster, or
// an axis system on it.
void enter(Stage stage) {
  metafl("VIRT");
  if (stage == kBeforeInit) return;
  velini();
  if (stage == kAxes) graf(0, 10, 0, 2, 0, 10, 0, 2);
}

// The size query of ldimg (mode nc) on a TIFF header that claims INT_MAX by
// INT_MAX pixels (sizes of 2^32 - 1 held to the int range by the probe):
// 2^62 values, 3 times that in RGB.
int ldimg_huge_tiff(int nc) {
  const std::string name = ::testing::TempDir() + "hostile_huge_" + std::to_string(::getpid()) + ".tif";
  const unsigned char bytes[] = {'I', 'I', 42, 0, 8, 0, 0, 0,                              // header, directory at 8
                                 2, 0,                                                     // two entries
                                 0x00, 0x01, 4, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,     // width
                                 0x01, 0x01, 4, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,     // height
                                 0, 0, 0, 0};
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  const int n = ldimg(name.c_str(), nullptr, 0, nc);
  std::remove(name.c_str());
  return n;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      // Page and scaling settings.
      {"sclfac(NaN)", kBeforeInit, [] { sclfac(kNaN); }, 2},
      {"sclfac(Inf)", kBeforeInit, [] { sclfac(kInf); }, 2},
      {"sclfac(-Inf)", kBeforeInit, [] { sclfac(-kInf); }, 2},
      {"hwscal(Inf)", kBeforeInit, [] { hwscal(kInf); }, 2},
      {"page(7, INT_MAX)", kBeforeInit, [] { page(7, INT_MAX); velini(); }, 0},
      {"page(INT_MAX, INT_MAX)", kBeforeInit, [] { page(INT_MAX, INT_MAX); velini(); }, 0},
      {"page(INT_MIN, 5)", kBeforeInit, [] { page(INT_MIN, 5); }, 2},
      {"origin(INT_MAX, INT_MIN)", kAxes, [] { origin(INT_MAX, INT_MIN); rectan(0, 0, 10, 10); }, 0},
      {"linesp(NaN)", kBeforeInit, [] { linesp(kNaN); }, 2},
      {"lnmlt(Inf)", kPage, [] { lnmlt(kInf); }, 2},
      {"chaang(NaN)", kBeforeInit, [] { chaang(kNaN); }, 2},
      {"texval(Inf)", kBeforeInit, [] { texval(kInf, "EXP"); }, 2},
      // Axis systems.
      {"axslen(INT_MAX, INT_MAX)", kPage, [] { axslen(INT_MAX, INT_MAX); graf(0, 10, 0, 2, 0, 10, 0, 2); }, 0},
      {"axspos(INT_MIN, INT_MAX)", kPage, [] { axspos(INT_MIN, INT_MAX); graf(0, 10, 0, 2, 0, 10, 0, 2); }, 0},
      {"graf with a far origin", kPage, [] { graf(2, 0, 9, 5, 8, 0, 1e10f, 1); }, 0},
      {"graf(NaN ...)", kPage, [] { graf(kNaN, 10, 0, 2, 0, 10, 0, 2); }, 0},
      {"graf(-Inf, Inf ...)", kPage, [] { graf(-kInf, kInf, 0, 1, 0, 10, 0, 2); }, 0},
      {"graf with a step of 1e-30", kPage, [] { graf(0, 10, 0, 1e-30f, 0, 10, 0, 2); }, 0},
      {"titlin(INT_MIN)", kBeforeInit, [] { titlin("t", INT_MIN); }, 2},
      {"titlin(long text)", kAxes, [] { titlin(kLong.c_str(), 1); title(); }, 0},
      {"name(long text)", kPage, [] { name(kLong.c_str(), "X"); graf(0, 10, 0, 2, 0, 10, 0, 2); }, 0},
      {"labdis(INT_MAX)", kPage, [] { labdis(INT_MAX, "XY"); graf(0, 10, 0, 2, 0, 10, 0, 2); }, 0},
      {"labdis(INT_MIN)", kPage, [] { labdis(INT_MIN, "XY"); graf(0, 10, 0, 2, 0, 10, 0, 2); }, 0},
      {"ticks(INT_MAX)", kPage, [] { ticks(INT_MAX, "XY"); graf(0, 10, 0, 2, 0, 10, 0, 2); }, 0},
      {"ticlen(INT_MIN)", kPage, [] { ticlen(INT_MIN, INT_MIN); graf(0, 10, 0, 2, 0, 10, 0, 2); }, 2},
      {"ticlen(INT_MAX)", kPage, [] { ticlen(INT_MAX, INT_MAX); graf(0, 10, 0, 2, 0, 10, 0, 2); }, 2},
      {"xinvrs and yinvrs at the int ends", kAxes,
       [] {
         (void)xinvrs(INT_MIN), (void)xinvrs(INT_MAX);
         (void)yinvrs(INT_MIN), (void)yinvrs(INT_MAX);
       },
       0},
      {"xaxis at INT_MAX", kPage, [] { xaxis(0, 10, 0, 2, 1000, "X", 0, INT_MAX, INT_MAX); }, 0},
      {"xaxis at INT_MIN", kPage, [] { xaxis(0, 10, 0, 2, 1000, "X", 0, INT_MIN, INT_MIN); }, 0},
      {"xaxis of length INT_MAX", kPage, [] { xaxis(0, 10, 0, 2, INT_MAX, "X", 0, 100, 1000); }, 0},
      {"yaxis of length INT_MAX", kPage, [] { yaxis(0, 10, 0, 2, INT_MAX, "Y", 0, 100, 1000); }, 0},
      {"xaxlg of length INT_MAX", kPage, [] { xaxlg(0, 3, 0, 1, INT_MAX, "X", 0, 100, 1000); }, 0},
      {"xaxis of length INT_MIN", kPage, [] { xaxis(0, 10, 0, 2, INT_MIN, "X", 0, 100, 1000); }, 0},
      // Curves and figures.
      {"curve(n = INT_MIN)", kAxes, [] { float x = 1, y = 1; curve(&x, &y, INT_MIN); }, 0},
      {"curve of non-finite points", kAxes,
       [] {
         float x[4] = {1, kNaN, kInf, -kInf}, y[4] = {kInf, 2, kNaN, 3};
         curve(x, y, 4);
       },
       0},
      {"curve of huge points", kAxes,
       [] {
         float x[3] = {-3e38f, 0, 3e38f}, y[3] = {3e38f, 0, -3e38f};
         curve(x, y, 3);
       },
       0},
      {"arcell(1e30)", kPage, [] { arcell(500, 500, 100, 100, 0.f, 1e30f, 0.f); }, 0},
      {"arcell(NaN)", kPage, [] { arcell(500, 500, 100, 100, kNaN, 90.f, 0.f); }, 2},
      {"arcell(Inf rotation)", kPage, [] { arcell(500, 500, 100, 50, 0, 90.f, kInf); }, 2},
      {"circle(INT_MAX)", kPage, [] { circle(500, 500, INT_MAX); }, 0},
      {"circle(INT_MIN)", kPage, [] { circle(500, 500, INT_MIN); }, 2},
      {"circle at INT_MAX", kPage, [] { circle(INT_MAX, INT_MAX, 100); }, 0},
      {"sector(1e12)", kPage, [] { sector(500, 500, 0, 100, 0.f, 1e12f, 5); }, 0},
      {"sector(Inf)", kPage, [] { sector(500, 500, 0, 100, 0.f, kInf, 5); }, 2},
      {"rectan(INT_MAX)", kPage, [] { rectan(INT_MAX, INT_MAX, INT_MAX, INT_MAX); }, 0},
      {"rectan(INT_MIN)", kPage, [] { rectan(INT_MIN, INT_MIN, INT_MIN, INT_MIN); }, 0},
      {"line(INT_MIN to INT_MAX)", kPage, [] { line(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, 0},
      {"linwid(INT_MAX)", kPage, [] { linwid(INT_MAX); line(0, 0, 100, 100); }, 0},
      {"dashed circle of radius INT_MAX", kPage, [] { dashm(); circle(1000, 1000, INT_MAX); }, 0},
      {"myline(n = INT_MAX)", kPage, [] { int d = 1; myline(&d, INT_MAX); }, 2},
      // Text.
      {"height(INT_MAX)", kPage, [] { height(INT_MAX); messag("text", 100, 100); }, 0},
      {"height(INT_MIN)", kPage, [] { height(INT_MIN); }, 2},
      {"messag(long text)", kPage, [] { messag(kLong.c_str(), 100, 100); }, 0},
      {"messag at INT_MIN", kPage, [] { messag("text", INT_MIN, INT_MIN); }, 0},
      {"number(NaN)", kPage, [] { number(kNaN, 2, 100, 100); }, 0},
      {"number(Inf)", kPage, [] { number(kInf, 2, 100, 100); }, 0},
      {"number(3e38, INT_MAX digits)", kPage, [] { number(3e38f, INT_MAX, 100, 100); }, 0},
      {"angle(INT_MIN)", kPage, [] { angle(INT_MIN); messag("text", 100, 100); }, 0},
      // Names of files and devices.
      {"metafl(long keyword)", kBeforeInit, [] { metafl(kLong.c_str()); }, 2},
      {"setvlt(long name)", kPage, [] { setvlt(kLong.c_str()); }, 2},
      {"filtyp(long name)", kBeforeInit, [] { filtyp(kLong.c_str()); }, 36},
      {"vltfil(long name)", kPage, [] { vltfil(kLong.c_str(), "LOAD"); }, 36},
      // Signed overflows: counts at the ends of the int range.
      {"ldimg size query of 2^62 RGB values", kBeforeInit,
       [] { EXPECT_EQ(ldimg_huge_tiff(0), 0); }, 123},
      {"ldimg size query of 2^62 packed RGB values", kBeforeInit,
       [] { EXPECT_EQ(ldimg_huge_tiff(-1), 0); }, 123},
      // Shift counts are taken modulo 32: 16 - INT_MIN is 16, 32 - INT_MIN 0.
      {"bitsi2(nbits = INT_MIN)", kBeforeInit,
       [] { EXPECT_EQ(bitsi2(INT_MIN, static_cast<short>(0x1234), 0, 5, 0), 5); }, 0},
      {"bitsi4(nbits = INT_MIN)", kBeforeInit,
       [] { EXPECT_EQ(bitsi4(INT_MIN, 0x12345678, 0, 0, 0), 0x12345678); }, 0},
      {"paghdr(iopt = INT_MIN)", kPage, [] { paghdr("a", "b", INT_MIN, 0); }, 2},
      {"page(INT_MAX, 2000) then getpag", kBeforeInit,
       [] {
         page(INT_MAX, 2000);
         velini();
         int nx = 0, ny = 0;
         getpag(&nx, &ny);
         EXPECT_EQ(nx, INT_MAX);
         EXPECT_EQ(ny, 2000);
       },
       0},
      {"ypolar(a = -2^31)", kPage,
       [] {
         grafp(10, 0, 2, 0, 30);
         ypolar(-2147483648.f, 360, 0, 30, "Y", 100);
       },
       0},
  };
  return table;
}

class Hostile : public FreshContext {};

TEST_F(Hostile, EveryCaseEndsInItsWarningOrADefinedResult) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    drop_context();
    std::string out = stdout_of([&] {
      enter(c.stage);
      c.call();
      if (PlotContext* ctx = qqcurctx(); ctx && ctx->level > 0) velfin();
    });
    if (c.warning != 0) {
      EXPECT_NE(out.find(" <<<< Warning " + std::to_string(c.warning) + ":"), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace vk::test
