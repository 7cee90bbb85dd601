// Output-file and screen-window options, their checks and their effect on
// the files written, and the installation-folder lookup.
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/system.h"
#include "device/window_options.h"
#include "platform/platform.h"
#include "support/plot_fixture.h"
#include "support/run_command.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using test::stdout_of;

constexpr const char* kPython = "/usr/bin/python3";

// Size and corner pixel of a PNG as Pillow reads it: "w h r,g,b".
std::string png_facts(const std::string& file) {
  return test::output_of(std::string(kPython) +
                         " -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert(\"RGB\"); "
                         "print(im.size[0], im.size[1], \"%d,%d,%d\" % im.getpixel((0, 0)))' " +
                         test::quoted(file));
}

std::string bad(const char* routine, const std::string& param = "") {
  return std::string(" <<<< Warning 2: Incorrect parameter in ") + routine + "!" +
         (param.empty() ? "" : "   (" + param + ")") + "\n";
}

class Options : public test::PlotFileTest {};

TEST_F(Options, WindowSizeGivesTheImageSize) {
  winsiz(1200, 900);
  open("PNG");
  finish();
  EXPECT_EQ(png_facts("velkor.png"), "1200 900 0,0,0\n");
}

TEST_F(Options, ReversedScreenModeGivesAWhitePage) {
  scrmod("REVERS");
  setfil("white.png");
  open("PNG");
  finish();
  EXPECT_EQ(png_facts("white.png"), "853 603 255,255,255\n");
}

TEST_F(Options, FileNameIsUsedAndReported) {
  setfil("named plot.pdf");
  open("PDF");
  const char* name = nullptr;
  stdout_of([&] { name = getfil(); });
  EXPECT_STREQ(name, "named plot.pdf");
  EXPECT_STREQ(getmfl(), "PDF ");
  finish();
  const std::string info = test::output_of("pdfinfo " + test::quoted("named plot.pdf"));
  EXPECT_NE(info.find("Pages:"), std::string::npos) << info;
  EXPECT_FALSE(fs::exists("velkor.pdf"));
}

TEST_F(Options, TooLongAFileNameIsRefusedNotCut) {
  const std::string name(300, 'a');
  EXPECT_EQ(stdout_of([&] { setfil(name.c_str()); }), bad("setfil"));
  open("GKSV");
  finish();
  EXPECT_TRUE(fs::exists("velkor.met"));
}

TEST_F(Options, ChecksAndStoredValues) {
  PlotContext* c = nullptr;
  stdout_of([&] { c = qqctxany("test"); });
  EXPECT_EQ(stdout_of([] { window(5, 5, 0, 10); }), bad("window", " 0"));
  EXPECT_EQ(stdout_of([] { window(-5, -3, 10, 10); }), bad("window", " -5"));
  EXPECT_EQ(stdout_of([] { winsiz(100, -2); }), bad("winsiz", " -2"));
  EXPECT_EQ(c->window_mode, 0);
  window(10, 20, 300, 200);
  winjus("CENT");
  EXPECT_EQ(c->window_mode, 0);  // the position is forgotten
  EXPECT_EQ(c->window_width, 300);
  EXPECT_EQ(c->window_corner, 5);
  scrmod("ERASE");
  const int erase = c->screen_mode;
  scrmod("NOREV");
  EXPECT_EQ(c->screen_mode, erase);
  stdout_of([] { winopt(3, "DELAY"); });
  EXPECT_EQ(c->window_delay, 3000);
  stdout_of([] { winopt(INT_MAX, "DELA"); });
  EXPECT_EQ(c->window_delay, INT_MAX);
  c->window_mode_flags = 4;
  EXPECT_EQ(qqwaitcode(c), 4 + 10 * 3600 * 1000);  // the wait is capped at an hour
  c->window_mode_flags = 0;
  pdfmod("ON", "buffer");
  EXPECT_EQ(c->pdf_mode, 3);
  EXPECT_EQ(stdout_of([] { pdfmod("ON", "ZIP"); }), bad("pdfmod", "ZIP"));
  EXPECT_EQ(stdout_of([] { pdfmod("OFF", "CO"); }), bad("pdfmod", "CO"));  // shorter: no match
  pdfmod("OFF", "COMPRESS");
  EXPECT_EQ(c->pdf_mode, 2);
  tifmod(300, "CM", "RESO");
  EXPECT_EQ(c->tiff_resolution, 300);
  EXPECT_EQ(c->tiff_resolution_unit, 3);
  wmfmod("PLAC", "FORMAT");
  EXPECT_EQ(c->wmf_format, 1);
  EXPECT_EQ(stdout_of([] { wmfmod("STAN", "FOR"); }), bad("wmfmod", "FOR"));
  pngmod("ON", "TRAN");
  EXPECT_EQ(c->png_transparent, 1);
  x11mod("NOSTORE");
  EXPECT_EQ(c->backing_store, 1);
  EXPECT_EQ(stdout_of([] { tifwin(1, 2, 0, 4); }), " <<<< Warning 3: Incorrect level in tifwin!   ( 0)\n" + bad("tifwin", " 0"));
}

TEST_F(Options, KeysOriginsAndApplicationType) {
  PlotContext* c = nullptr;
  stdout_of([&] { c = qqctxany("test"); });
  // Both act at every level: at level 0 they warn and store.
  const auto level0 = [](const char* routine) { return std::string(" <<<< Warning 3: Incorrect level in ") + routine + "!   ( 0)\n"; };
  EXPECT_EQ(stdout_of([] { winkey("ESCAPE"); }), level0("winkey"));
  EXPECT_EQ(c->window_key, 2);
  EXPECT_EQ(stdout_of([] { winkey("SPACE"); }), level0("winkey") + bad("winkey", "SPACE"));
  EXPECT_EQ(c->window_key, 2);
  EXPECT_EQ(stdout_of([] { tiforg(0, 40); }), level0("tiforg"));
  EXPECT_EQ(c->tiff_origin[0], 0);
  EXPECT_EQ(c->tiff_origin[1], 40);
  EXPECT_EQ(stdout_of([] { tiforg(5, -1); }), level0("tiforg") + bad("tiforg", " -1"));
  EXPECT_EQ(c->tiff_origin[1], 40);
  EXPECT_EQ(c->app_type, 0);
  winini();
  EXPECT_EQ(c->app_type, 1);
}

// The page, device and window queries of an open plot file.
TEST_F(Options, PageDepthAndWindowOfAnOpenPlot) {
  stdout_of([] { qqctxany("test"); });
  page(3000, 2000);
  open("PNG");
  int w = -1, h = -1;
  getpag(&w, &h);
  EXPECT_EQ(w, 3000);
  EXPECT_EQ(h, 2000);
  EXPECT_EQ(getbpp(), 8);
  int win[4] = {-1, -1, -1, -1};
  getwin(&win[0], &win[1], &win[2], &win[3]);
  for (int v : win) EXPECT_EQ(v, 0);  // no screen window is open
  finish();
}

TEST_F(Options, LevelsAndResetOfTheWindow) {
  PlotContext* c = open("GKSV");
  EXPECT_EQ(stdout_of([] { wintyp("POPUP"); }), " <<<< Warning 3: Incorrect level in wintyp!   ( 1)\n");
  winsiz(640, 480);
  EXPECT_EQ(c->window_mode, 2);
  winmod("NONE");
  reset("WINSIZ");
  reset("WINMOD");
  EXPECT_EQ(c->window_mode, 0);
  EXPECT_EQ(c->window_mode_flags, 0);
  finish();
}

// The folder lookup: $VELKOR first, then the velenv folder, then the
// settings store's "Path", then the built-in folder.
class InstallFolder : public test::PlotFileTest {
 protected:
  void SetUp() override {
    PlotFileTest::SetUp();
    unsetenv("VELKOR");
    setenv("VELKOR_REGISTRY", (dir + "/registry").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VELKOR");
    unsetenv("VELKOR_REGISTRY");
    PlotFileTest::TearDown();
  }
  std::string folder() {
    char buf[300] = "";
    EXPECT_EQ(qqinspath(qqcurctx(), buf, sizeof buf), 0);
    return buf;
  }
  void registry(const std::string& path) { std::ofstream(dir + "/registry") << "[SOFTWARE\\Velkor]\nPath=" << path << "\n"; }
};

TEST_F(InstallFolder, Order) {
  stdout_of([] { qqctxany("test"); });
  EXPECT_EQ(folder(), platform::default_install_dir());
  registry("/opt/from-store");
  EXPECT_EQ(folder(), "/opt/from-store");
  registry(std::string(140, 'p'));  // longer than its area: missing
  EXPECT_EQ(folder(), platform::default_install_dir());
  velenv("/opt/given");
  EXPECT_EQ(folder(), "/opt/given");
  setenv("VELKOR", "/opt/env", 1);
  EXPECT_EQ(folder(), "/opt/env");
  unsetenv("VELKOR");
  velenv("nonesuch");  // only the first four letters count
  EXPECT_EQ(folder(), platform::default_install_dir());
  EXPECT_EQ(stdout_of([] { velenv(std::string(257, 'f').c_str()); }), bad("velenv"));
  EXPECT_EQ(qqcurctx()->velenv_set, 0);
}

// The store is read bounded: a file of one 200 MB line (sparse, so the
// disk holds none of it) costs neither its size in memory nor the time to
// read it, and is left as it is by a write.
TEST_F(InstallFolder, HugeStoreIsReadBounded) {
  const std::string path = dir + "/registry";
  {
    std::ofstream(path) << "[SOFTWARE\\Velkor]\nPath=/opt/kept\n";
    std::filesystem::resize_file(path, std::uintmax_t{200} << 20);
  }
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  std::string value;
  EXPECT_TRUE(platform::store_read("SOFTWARE\\Velkor", "Path", value));
  EXPECT_EQ(value, "/opt/kept");
  EXPECT_FALSE(platform::store_write("SOFTWARE\\Velkor", "Other", "x"));
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64L << 10) << "kilobytes";
  EXPECT_EQ(std::filesystem::file_size(path), std::uintmax_t{200} << 20);
  // A line longer than any setting is skipped; the lines after it count.
  std::ofstream(path) << "[SOFTWARE\\Velkor]\nPath=" << std::string(10000, 'x') << "\nPath=/opt/after\n";
  EXPECT_TRUE(platform::store_read("SOFTWARE\\Velkor", "Path", value));
  EXPECT_EQ(value, "/opt/after");
}

TEST(SmallerOfTwo, SecondWhenEqualOrUnordered) {
  EXPECT_FLOAT_EQ(qqfmin(1.0f, 3.0f), 1.0f);
  EXPECT_TRUE(std::isnan(qqfmin(1.0f, NAN)));
  EXPECT_FLOAT_EQ(qqfmin(NAN, 2.0f), 2.0f);
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST_F(Options, OutsideWindowKeepsItsBackingRule) {
  PlotContext* c = nullptr;
  stdout_of([&] { c = qqctxany("test"); });
  x11mod("NOST");
  setxid(0, "NONE");
  EXPECT_EQ(c->backing_store, 0);
  EXPECT_EQ(c->outside_window, 0);
  x11mod("PIXMAP");
  setxid(12345, "PIXM");
  EXPECT_EQ(c->backing_store, 3);
  EXPECT_EQ(c->external_window_kind, 2);
  EXPECT_EQ(c->external_window_id, 12345);
  // Without a widget form there is no draw widget to plot into.
  setxid(3, "WIDGET");
  EXPECT_EQ(c->external_window_kind, 3);
  EXPECT_EQ(stdout_of([] { setxid(1, "WINDOWS"); setxid(1, "X11"); }), bad("setxid", "X11"));
  setxid(0, "NONE");
}

}  // namespace
}  // namespace vk
