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

// Drives the plotting calls from tables of named cases and judges them mainly by the warnings they
// print. The first three tests share one cycle: drop the old context, capture standard output
// while a stage is entered and the call is made, close the plot, then search the captured text for
// the expected warning number. The last test turns this round and expects no warning from a full
// plot at the page limit. No case depends on another, since each loop pass starts by dropping the
// context.
const float kNaN = std::nanf("");
const float kInf = INFINITY;
// Kept as a std::string at namespace scope so that its c_str() stays valid for the whole run,
// whatever call it is handed to.
const std::string kLong(100000, 'A');

// How far the plot has come when the case's call runs. The stages build on each other: kAxes does
// all that kPage does and then adds the axis system.
enum Stage { kBeforeInit, kPage, kAxes };

// One row of the table. The name labels failures, and the stage is entered just before the call,
// on the same fresh context.
struct Case {
  const char* what;
  Stage stage;
  std::function<void()> call;
  int warning;  // the warning the call gives; 0 when it may draw or refuse quietly
};

// Puts the context at the stage: level 0, a page of the memory raster, or
// an axis system on it.
void enter(Stage stage) {
  // Chosen even for kBeforeInit, because some of those cases call velini themselves, such as
  // page(7, INT_MAX), and then also open the memory raster instead of a file.
  metafl("VIRT");
  if (stage == kBeforeInit) return;
  velini();
  // Both axes run from 0 to 10 with labels from 0 in steps of 2, an ordinary system, so that the
  // hostile values come from the case alone.
  if (stage == kAxes) graf(0, 10, 0, 2, 0, 10, 0, 2);
}

// The size query of ldimg (mode nc) on a TIFF header that claims INT_MAX by
// INT_MAX pixels (sizes of 2^32 - 1 held to the int range by the probe):
// 2^62 values, 3 times that in RGB.
int ldimg_huge_tiff(int nc) {
  // The process id keeps test processes that run at the same time from overwriting or removing
  // each other's file.
  const std::string name = ::testing::TempDir() + "hostile_huge_" + std::to_string(::getpid()) + ".tif";
  const unsigned char bytes[] = {'I', 'I', 42, 0, 8, 0, 0, 0,                              // header, directory at 8
                                 2, 0,                                                     // two entries
                                 0x00, 0x01, 4, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,     // width
                                 0x01, 0x01, 4, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,     // height
                                 0, 0, 0, 0};
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before ldimg opens it. The length is passed explicitly because the header contains zero
  // bytes.
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  // A null buffer of size 0 asks only for the number of values. The result is held in n so that
  // the file can be removed before returning; the cases expect 0 here, not a count cut down to the
  // int range.
  const int n = ldimg(name.c_str(), nullptr, 0, nc);
  std::remove(name.c_str());
  return n;
}

// Built once, on the first call, and handed out by reference. The lambdas capture nothing and run
// only when the test invokes them, so building the table makes no plotting call. A new row needs
// the stage its routine expects and the warning number, or 0 if no particular warning is required.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      // Page and scaling settings.
      {"sclfac(NaN)", kBeforeInit, [] { sclfac(kNaN); }, 2},
      {"sclfac(Inf)", kBeforeInit, [] { sclfac(kInf); }, 2},
      {"sclfac(-Inf)", kBeforeInit, [] { sclfac(-kInf); }, 2},
      {"hwscal(Inf)", kBeforeInit, [] { hwscal(kInf); }, 2},
      {"page(7, INT_MAX)", kBeforeInit, [] { page(7, INT_MAX); velini(); }, 2},
      {"page(INT_MAX, INT_MAX)", kBeforeInit, [] { page(INT_MAX, INT_MAX); velini(); }, 2},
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
         // Taken in pairs the points are (1, Inf), (NaN, 2), (Inf, NaN) and (-Inf, 3): each has at
         // least one non-finite coordinate, so there is no finite point to start a line from.
         float x[4] = {1, kNaN, kInf, -kInf}, y[4] = {kInf, 2, kNaN, 3};
         curve(x, y, 4);
       },
       0},
      {"curve of huge points", kAxes,
       [] {
         // Every coordinate is finite, but the distance from -3e38 to 3e38 is 6e38, beyond the
         // largest float of about 3.4e38. A difference taken in float becomes infinite although
         // its operands are not.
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
      // A side beyond the largest page is refused and the page kept; one
      // made larger by units after page is held to the largest side.
      {"page(INT_MAX, 2000) then getpag", kBeforeInit,
       [] {
         page(INT_MAX, 2000);
         velini();
         // Starting from 0 makes the checks fail if getpag leaves its outputs untouched.
         int nx = 0, ny = 0;
         getpag(&nx, &ny);
         EXPECT_EQ(nx, 2970);
         // The height stays 2100 and does not become the 2000 that was passed: one side out of
         // range drops the whole call, not just that side.
         EXPECT_EQ(ny, 2100);
       },
       2},
      {"page(2000, kMaxPageSide + 1)", kBeforeInit, [] { page(2000, kMaxPageSide + 1); }, 2},
      {"the largest page in twips", kBeforeInit,
       [] {
         // The second side starts at half the limit, which tells a conversion from a mere check:
         // it can reach kMaxPageSide only if the change of units enlarges it, and must then stop
         // there.
         page(kMaxPageSide, kMaxPageSide / 2);
         units("TWIP");
         velini();
         int nx = 0, ny = 0;
         getpag(&nx, &ny);
         EXPECT_EQ(nx, kMaxPageSide);
         EXPECT_EQ(ny, kMaxPageSide);
       },
       0},
      {"ypolar(a = -2^31)", kPage,
       [] {
         grafp(10, 0, 2, 0, 30);
         // This float is exactly -2^31, which is INT_MIN: it still converts to int, but negating
         // it as an int, or subtracting anything from it, would overflow.
         ypolar(-2147483648.f, 360, 0, 30, "Y", 100);
       },
       0},
  };
  return table;
}

class Hostile : public FreshContext {};

// Runs the whole table in one test. A case passes by returning, by meeting the expectations inside
// its own lambda and, where a number is given, by printing that warning.
TEST_F(Hostile, EveryCaseEndsInItsWarningOrADefinedResult) {
  for (const Case& c : cases()) {
    // Adds the case name to any failure below, including those raised inside the case's own
    // lambda, such as the getpag checks.
    SCOPED_TRACE(c.what);
    // Settings live in the context, so without this a height or page size from one case would
    // carry over into the next.
    drop_context();
    std::string out = stdout_of([&] {
      enter(c.stage);
      c.call();
      // A kBeforeInit case may or may not have called velini, so the level decides whether there
      // is a plot to end. This stays inside the capture because a warning may also come while the
      // plot is being closed.
      if (PlotContext* ctx = qqcurctx(); ctx && ctx->level > 0) velfin();
    });
    // With 0 the printed text is not examined, so such a case may warn or stay silent.
    if (c.warning != 0) {
      // The fixed text before the number and the colon after it make the match exact: looking for
      // 2 finds neither "Warning 12:" nor "Warning 23:".
      EXPECT_NE(out.find(" <<<< Warning " + std::to_string(c.warning) + ":"), std::string::npos) << out;
    }
  }
}

// Null arrays and null output pointers from C: every routine refuses them
// with warning 2 and reads or writes nothing.
TEST_F(Hostile, NullArraysAreRefusedWithTheWarning) {
  // Valid data for every argument that is not null: z is a 3 by 3 grid whose value is the sum of
  // its two indices, running from 0 to 4, and both levels lie within that range.
  static float x[3] = {0, 1, 2}, y[3] = {0, 1, 2}, z[9] = {0, 1, 2, 1, 2, 3, 2, 3, 4}, lev[2] = {0.5f, 1.5f};
  static float xp[20], yp[20], zm[9], wm[9];
  // The three index arrays describe a single triangle over points 1, 2 and 3, counted from 1.
  static int i1[1] = {1}, i2[1] = {2}, i3[1] = {3}, nray[4], nlines;
  const float* n = nullptr;
  float out = 0;
  struct NullCase {
    const char* what;
    // Selects graf3d or graf below, so that the routine meets the kind of axis system it draws in.
    bool three_d;
    std::function<void()> call;
  };
  // Exactly one pointer is null in each row, and its position varies from input data to index
  // lists, levels and outputs. A routine therefore has to check that particular argument to pass.
  // The lambdas refer to n and out on this function's stack, so the table must not outlive the
  // call.
  const NullCase table[] = {
      {"contur", false, [&] { contur(n, 3, y, 3, z, 1); }},
      {"contur2", false, [&] { contur2(x, y, n, 3, 3, 1); }},
      {"conmat", false, [&] { conmat(n, 3, 3, 1); }},
      {"contri", false, [&] { contri(x, y, z, 3, nullptr, i2, i3, 1, 1); }},
      {"conpts", false, [&] { conpts(x, 3, n, 3, z, 1, xp, yp, 20, nray, 4, &nlines); }},
      {"tripts", false, [&] { tripts(x, y, n, 3, i1, i2, i3, 1, 1, xp, yp, 20, nray, 4, &nlines); }},
      {"confll", false, [&] { confll(x, y, z, 3, i1, i2, i3, 1, n, 2); }},
      {"conshd", false, [&] { conshd(x, 3, y, 3, n, lev, 2); }},
      {"conshd2", false, [&] { conshd2(x, y, z, 3, 3, n, 2); }},
      {"getmat", false, [&] { getmat(x, y, z, 3, zm, 3, 3, 1, nullptr, wm); }},
      {"qplbar", false, [&] { qplbar(n, 3); }},
      {"conshd3d", true, [&] { conshd3d(x, 3, n, 3, z, lev, 2); }},
      {"surmat", true, [&] { surmat(n, 3, 3, 1, 1); }},
      {"surfce", true, [&] { surfce(x, 3, y, 3, n); }},
      {"surshd", true, [&] { surshd(n, 3, y, 3, z); }},
      {"surshc", true, [&] { surshc(x, 3, y, 3, z, n); }},
      {"surtri", true, [&] { surtri(x, y, z, 3, i1, nullptr, i3, 1); }},
      {"pos3pt", true, [&] { pos3pt(1, 1, 1, &out, nullptr, &out); }},
      {"rel3pt", true, [&] { rel3pt(1, 1, 1, nullptr, &out); }},
      {"abs3pt", true, [&] { abs3pt(1, 1, 1, &out, nullptr); }},
  };
  for (const NullCase& c : table) {
    SCOPED_TRACE(c.what);
    drop_context();
    const std::string printed = stdout_of([&] {
      // Stops at the page and not at kAxes, since the axis system is set up next with limits that
      // fit the data: 0 to 2 in x and y, 0 to 4 in z.
      enter(kPage);
      if (c.three_d) graf3d(0, 2, 0, 1, 0, 2, 0, 1, 0, 4, 0, 1);
      else graf(0, 2, 0, 1, 0, 2, 0, 1);
      c.call();
      endgrf();
      // Needs no check of the level, unlike the first test: enter(kPage) has opened the plot in
      // every row.
      velfin();
    });
    EXPECT_NE(printed.find(" <<<< Warning 2:"), std::string::npos) << printed;
  }
}

// Refused counts end the call with their warning: a level count of -1 to
// the shading routines, the ends of the int range as surmat's counts of
// lines per cell or grid steps.
TEST_F(Hostile, CountsAtTheEndsAreRefusedOrBounded) {
  // Static, so that the lambdas below can use the arrays without capturing them.
  static const float x[3] = {0, 1, 2}, y[3] = {0, 1, 2}, z[9] = {0, 1, 2, 1, 2, 3, 2, 3, 4}, lev[2] = {0.5f, 1.5f};
  struct CountCase {
    const char* what;
    bool three_d;
    std::function<void()> call;
    int warning;
  };
  // Pointers are valid in every row, so only the counts are at fault. For surmat, INT_MAX in
  // either position alone must give warning 112, while INT_MIN in both only has to return.
  const CountCase table[] = {
      {"conshd(nlev = -1)", false, [] { conshd(x, 3, y, 3, z, lev, -1); }, 2},
      {"conshd2(nlev = -1)", false, [] { conshd2(x, y, z, 3, 3, lev, -1); }, 2},
      {"conshd(nlev = INT_MIN)", false, [] { conshd(x, 3, y, 3, z, lev, INT_MIN); }, 2},
      {"surmat(INT_MIN, INT_MIN)", true, [] { surmat(z, 3, 3, INT_MIN, INT_MIN); }, 0},
      {"surmat(INT_MAX, 1)", true, [] { surmat(z, 3, 3, INT_MAX, 1); }, 112},
      {"surmat(1, INT_MAX)", true, [] { surmat(z, 3, 3, 1, INT_MAX); }, 112},
  };
  for (const CountCase& c : table) {
    SCOPED_TRACE(c.what);
    drop_context();
    const std::string printed = stdout_of([&] {
      enter(kPage);
      if (c.three_d) graf3d(0, 2, 0, 1, 0, 2, 0, 1, 0, 4, 0, 1);
      else graf(0, 2, 0, 1, 0, 2, 0, 1);
      c.call();
      endgrf();
      velfin();
    });
    if (c.warning != 0) {
      EXPECT_NE(printed.find(" <<<< Warning " + std::to_string(c.warning) + ":"), std::string::npos) << printed;
    }
  }
}

// The largest page on every vector file device, with an axis system, a
// frame, text and a thick curve.
TEST_F(Hostile, LargestPageOnEveryFileDevice) {
  // The keyword serves twice, as the device for metafl and as the extension of the file name,
  // which gives each device its own file.
  for (const char* device : {"PDF", "SVG", "PS", "EPS", "CGM", "GKSV", "PNG"}) {
    SCOPED_TRACE(device);
    drop_context();
    const std::string file = ::testing::TempDir() + "hostile_page_" + std::to_string(::getpid()) + "." + device;
    const std::string out = stdout_of([&] {
      metafl(device);
      setfil(file.c_str());
      filmod("DELETE");
      // Exactly the limit, on both sides. The first test refuses kMaxPageSide + 1, so the two
      // together pin down where the boundary lies.
      page(kMaxPageSide, kMaxPageSide);
      velini();
      // A frame thickness at the end of the int range has to be coped with quietly here, as any
      // warning fails the test.
      frame(INT_MAX);
      graf(0, 10, 0, 2, 0, 10, 0, 2);
      // A V from (0, 10) down to (5, 0) and up to (10, 10). It touches the edges of the axis
      // system at all three points, so the thick line set next has a sharp corner and both ends
      // right at the border.
      const float x[3] = {0, 5, 10}, y[3] = {10, 0, 10};
      thkcrv(1000);
      curve(x, y, 3);
      title();
      messag("text", kMaxPageSide / 2, kMaxPageSide / 2);
      velfin();
    });
    // Runs after velfin has ended the plot inside the capture, and before the check, so the file
    // is removed even when the expectation fails.
    std::remove(file.c_str());
    // Searches without a number, so a warning of any kind fails the device.
    EXPECT_EQ(out.find("<<<< Warning"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace vk::test
