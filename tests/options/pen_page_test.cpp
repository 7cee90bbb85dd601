// Pen width, colours, transparency, user callbacks, new pages and the
// driver programs of symfil, checked in the files that independent readers
// render or count.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "device/user_callbacks.h"
#include "raster/device_record.h"
#include "support/plot_fixture.h"
#include "support/run_command.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using test::output_of;
using test::quoted;
using test::stdout_of;

// Draws small plots and judges them from outside, by rendering the files with other programs,
// counting their pages or searching their bytes. Settings that a file does not show are read from
// the context or its device record, and refusals are matched against the whole warning text. Files
// are named relative to the working directory, which must be the fixture's own, and finish() has
// to come before a file is read. Most settings are made between open() and finish(), since opening
// a plot can clear earlier ones, as the callback test shows.
constexpr const char* kPython = "/usr/bin/python3";

// Reads in binary so that the bytes stay as written. A file that cannot be opened yields an empty
// string, so a search in it fails the test.
std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The mean thickness in pixels of a straight line: the pixels unlike the
// corner, over the longer side of their bounding box.
int ink_thickness(const std::string& png) {
  const std::string out = output_of(std::string(kPython) + " -c 'import sys; from PIL import Image\n"
                              "im = Image.open(sys.argv[1]).convert(\"RGB\")\n"
                              "w, h = im.size; bg = im.getpixel((0, 0)); px = im.load()\n"
                              "ink = [(x, y) for y in range(h) for x in range(w) if px[x, y] != bg]\n"
                              "xs = [p[0] for p in ink] or [0]; ys = [p[1] for p in ink] or [0]\n"
                              "print(round(len(ink) / (max(max(xs) - min(xs), max(ys) - min(ys)) + 1)))' " +
                              quoted(png));
  // If the script prints nothing, atoi returns 0, which the callers' check for at least 1 catches.
  return std::atoi(out.c_str());
}

class PenAndPage : public test::PlotFileTest {
 protected:
  // One horizontal line across the page with the pen width given.
  void plot_line(const char* device, float width) {
    open(device);
    penwid(width);
    line(300, 1000, 2600, 1000);
    finish();
  }
  // Removes the plot files and renderings, so the next plot takes the name.
  void clear() {
    // Deletes whatever is in the working directory, leftover r.png included, so a failed rendering
    // cannot be mistaken for a new one. fs::remove throws on a folder that is not empty, so this
    // suits plain files only.
    for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
  }
  // The picture of the plot file as the matching reader renders it.
  std::string render(const char* device) {
    const std::string d = device;
    // A PNG is measured as written, while PS and PDF are rendered at 72 dots per inch, so
    // thicknesses are comparable only within one device.
    if (d == "PNG") return "velkor.png";
    if (d == "PS") test::run_command("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r72 -sOutputFile=r.png velkor.ps");
    if (d == "PDF") test::run_command("pdftoppm -png -r 72 -singlefile velkor.pdf r");
    if (d == "SVG") test::run_command("rsvg-convert -b white -o r.png velkor.svg");
    return "r.png";
  }
};

TEST_F(PenAndPage, WidthChangesTheDrawnLine) {
  for (const char* device : {"PNG", "PS", "PDF", "SVG"}) {
    plot_line(device, 1.0f);
    const int thin = ink_thickness(render(device));
    clear();
    plot_line(device, 20.0f);
    const int wide = ink_thickness(render(device));
    EXPECT_GE(thin, 1) << device;
    // Pixels per plot unit differ between the devices, so the test asks for a clear ratio and not
    // for exact widths.
    EXPECT_GT(wide, 2 * thin) << device << ": " << thin << " then " << wide;
    clear();
  }
}

TEST_F(PenAndPage, WidthOnPostScriptAndItsChecks) {
  PlotContext* c = open("PS");
  penwid(1.0f);
  // The context holds -1 here although getlin reports 1, so the field cannot be read as the width
  // directly.
  EXPECT_EQ(c->line_width, -1);
  EXPECT_EQ(getlin(), 1);
  EXPECT_EQ(stdout_of([] { penwid(0.0f); }), " <<<< Warning 2: Incorrect parameter in penwid!\n");
  finish();
  // The minimum width of 5 units applies to a width of 1.
  EXPECT_NE(read_file("velkor.ps").find("5.00 cm setlinewidth"), std::string::npos);
}

TEST_F(PenAndPage, ThinWidthOnARasterWithoutDeviceLines) {
  PlotContext* c = open("PNG");
  hwmode("OFF", "LINE");
  penwid(0.3f);
  // A width below one pixel is raised to 1, in the context as well as in the device record.
  EXPECT_EQ(c->line_width, 1);
  EXPECT_EQ(c->device_record->pixel_line_width, 1);
  finish();
}

TEST_F(PenAndPage, ExplicitColours) {
  open("PNG");
  setrgb(1, 0, 0);
  // An explicit colour carries 01 in the top byte, then blue, green and red, with red lowest.
  EXPECT_EQ(getclr(), 0x010000FF);
  setrgb(0, 0.5f, 1);
  // Green 0.5 becomes 127.5 and rounds to 128, hex 80; blue is FF and red 00, hence 01FF8000.
  EXPECT_EQ(getclr(), 0x01FF8000);
  EXPECT_EQ(stdout_of([] { setrgb(1.01f, 0, 0); }), " <<<< Warning 2: Incorrect parameter in setrgb!\n");
  EXPECT_EQ(getclr(), 0x01FF8000);
  setclr(7);
  // A colour index comes back unchanged, without the 01 that marks an explicit colour.
  EXPECT_EQ(getclr(), 7);
  EXPECT_EQ(stdout_of([] { setclr(-1); }), " <<<< Warning 2: Incorrect parameter in setclr!   ( -1)\n");
  finish();
}

TEST_F(PenAndPage, TransparencyNeedsAnRgbRaster) {
  open("PDF");
  EXPECT_EQ(stdout_of([] { tprini(); }), " <<<< Warning 169: Output format must be a raster format in tprini!\n");
  finish();
  open("PNG");
  EXPECT_EQ(stdout_of([] { tprval(0.5f); }), " <<<< Warning 170: Output format must be in RGB mode in tprval!\n");
  finish();
  // The pixel format is chosen before open(), and the PNG opened next accepts the transparency
  // calls that the previous one refused.
  imgfmt("RGB");
  PlotContext* c = open("PNG");
  EXPECT_EQ(stdout_of([] { tprval(1.1f); }), " <<<< Warning 2: Incorrect parameter in tprval!\n");
  EXPECT_EQ(stdout_of([] { tprval(-0.5f); }), " <<<< Warning 2: Incorrect parameter in tprval!\n");
  tprval(0.5f);
  // 0.5 * 255 is 127.5, rounded up to 128. The context and the device record both keep the value
  // and must agree.
  EXPECT_EQ(c->transparency_alpha, 128);
  EXPECT_EQ(c->device_record->alpha_value, 128);
  EXPECT_EQ(stdout_of([] { tprfin(); }), " <<<< Warning 174: Transparency is not in use in tprfin!\n");
  tprini();
  EXPECT_EQ(stdout_of([] { tprini(); }), " <<<< Warning 171: Transparency is already in use in tprini!\n");
  tprfin();
  // tprini and tprfin come in pairs: a second begin and an end without a begin are refused, so the
  // depth is back at 0 here.
  EXPECT_EQ(c->group_depth, 0);
  tprmod("AUTO", "FIGURE");
  EXPECT_EQ(c->transparency_auto, 1);
  tprmod("NOOPAQUE", "BACKGROUND");
  EXPECT_EQ(c->transparency_background, 1);
  finish();
}

// The callbacks are plain function pointers and cannot capture, so they report through these
// globals.
int projected = 0;
void projection(float* x, float* y) {
  *x += 1;
  *y *= 2;
  ++projected;
}
int window_calls = 0;
void window_seen(int, int, int, int, int) { ++window_calls; }
int seen_segment = 0;
// The segment arrives by value and cannot be changed for the caller, while the radius comes as a
// pointer, so writing 99 must reach the caller's data.
void pie_by_value(int segment, float, float, int* radius, int*, float*, int*, int*, int*, int*) {
  seen_segment = segment;
  *radius = 99;
}

TEST_F(PenAndPage, CallbacksLastOnePlot) {
  // Creates the context first, so that a callback can be set before any plot is open.
  stdout_of([] { qqctxany("test"); });
  setcbk(projection, "MYPR");
  PlotContext* c = open("GKSV");
  float x = 1, y = 3;
  qqcallpj(c, &x, &y);
  EXPECT_EQ(projected, 0);  // velini cleared it
  // Set after open(), the callback stays, and the option is accepted in small letters. It turns x
  // = 1, y = 3 into 2 and 6.
  setcbk(projection, "mypr");
  qqcallpj(c, &x, &y);
  EXPECT_EQ(projected, 1);
  EXPECT_FLOAT_EQ(x, 2);
  EXPECT_FLOAT_EQ(y, 6);
  EXPECT_EQ(stdout_of([] { setcbk(projection, "PROJ"); }), " <<<< Warning 2: Incorrect parameter in setcbk!   (PROJ)\n");

  wincbk(window_seen, "SIZE");
  EXPECT_NE(c->device_record->window_callback, nullptr);
  EXPECT_EQ(stdout_of([] { wincbk(window_seen, "ZOOM"); }), " <<<< Warning 2: Incorrect parameter in wincbk!   (ZOOM)\n");
  // An unknown option must leave the installed callback in place; only NOSIZE removes it.
  EXPECT_NE(c->device_record->window_callback, nullptr);
  wincbk(window_seen, "NOSIZE");
  EXPECT_EQ(c->device_record->window_callback, nullptr);

  piecbk(pie_by_value);
  EXPECT_EQ(c->pie_callback_set, 1);
  // One 32-bit slot for each of the seven pointer arguments of the pie callback, the radius first.
  std::int32_t values[7] = {10, 0, 0, 0, 0, 0, 0};
  qqpiecb(c, 4, 1.0f, 2.0f, values);
  EXPECT_EQ(seen_segment, 4);
  EXPECT_EQ(values[0], 99);  // changed through its reference
  finish();
  EXPECT_EQ(stdout_of([] { piecbk(pie_by_value); }), " <<<< Warning 3: Incorrect level in piecbk!   ( 0)\n");
}

TEST_F(PenAndPage, NewPageOnPostScriptAndPdf) {
  open("PS");
  line(100, 100, 900, 900);
  newpag();
  line(900, 100, 100, 900);
  finish();
  const std::string ps = read_file("velkor.ps");
  // The break has a fixed order: copypage puts out the finished page, the page comment announces
  // the second, and erasepage clears the area for it.
  EXPECT_NE(ps.find("copypage \n%%Page: 1 2 \nerasepage \n"), std::string::npos);
  const std::string bbox = output_of("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bbox velkor.ps");
  std::size_t pages = 0;
  // Ghostscript's bbox device reports one box per page, so the matches count the pages. The ++p
  // steps past each match; without it find would return the same place for ever.
  for (std::size_t p = 0; (p = bbox.find("%%BoundingBox", p)) != std::string::npos; ++p) ++pages;
  EXPECT_EQ(pages, 2u) << bbox;

  scrmod("NOREV");  // a black page, filled anew on the second page
  open("PDF");
  line(100, 100, 900, 900);
  newpag();
  line(900, 100, 100, 900);
  finish();
  EXPECT_NE(output_of("pdfinfo velkor.pdf").find("Pages:           2"), std::string::npos);
  // The second page is filled black as the first.
  test::run_command("pdftoppm -png -r 18 -f 2 -l 2 -singlefile velkor.pdf p2");
  // The command above renders page 2 alone; the pixel at (5, 5) lies close to the corner, where
  // the page fill shows.
  const std::string px = output_of(std::string(kPython) + " -c \"from PIL import Image; print(Image.open('p2.png').convert('RGB').getpixel((5, 5)))\"");
  EXPECT_EQ(px, "(0, 0, 0)\n");
}

TEST_F(PenAndPage, NewPageChangesNothingButTheCounterOnEps) {
  // Both passes draw the same line and differ only in newpag(), so equal bytes prove that the call
  // writes nothing to the file.
  for (int pass = 0; pass < 2; ++pass) {
    PlotContext* c = open("EPS");
    line(100, 100, 900, 900);
    if (pass == 1) {
      newpag();
      EXPECT_EQ(c->page_count, 2);
    }
    finish();
    // Both plots use the default name, so the first is moved away before the second is written.
    fs::rename("velkor.eps", pass == 0 ? "one.eps" : "two.eps");
  }
  EXPECT_EQ(read_file("one.eps"), read_file("two.eps"));
}

TEST_F(PenAndPage, HeaderChecks) {
  open("GKSV");
  EXPECT_EQ(stdout_of([] { paghdr("a", "b", 7, 0); }), " <<<< Warning 2: Incorrect parameter in paghdr!   ( 7)\n");
  // The number in brackets names the argument at fault: 3 is refused as the fourth, while the -2
  // before it passes.
  EXPECT_EQ(stdout_of([] { paghdr("a", "b", -2, 3); }), " <<<< Warning 2: Incorrect parameter in paghdr!   ( 3)\n");
  EXPECT_EQ(stdout_of([] { pagfll(-1); }), " <<<< Warning 2: Incorrect parameter in pagfll!   ( -1)\n");
  EXPECT_EQ(gethgt(), 36);  // the text height is restored
  finish();
}

// symfil with a stub driver in an installation folder of its own.
class DriverProgram : public test::PlotFileTest {
 protected:
  void SetUp() override {
    PlotFileTest::SetUp();
    fs::create_directories("install");
    for (const char* name : {"veldrv", "velhpj"}) {
      const std::string path = "install/" + std::string(name);
      // The stub stands in for a driver and writes each argument in brackets on a line of its own,
      // so a name split at a blank would show as two entries. The output path is absolute and does
      // not depend on the folder the driver is started in.
      std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" << dir << "/" << name << ".args\"\n";
      // Without the execute permission the stub could not be started as a program.
      chmod(path.c_str(), 0755);
    }
    setenv("VELKOR", (dir + "/install").c_str(), 1);
  }
  void TearDown() override {
    // The variable belongs to the whole process, so leaving it set would point later tests at this
    // test's folder.
    unsetenv("VELKOR");
    PlotFileTest::TearDown();
  }
};

TEST_F(DriverProgram, GetsItsArgumentsAsTheyAre) {
  // The blank, the semicolon and the $(x) would be split or expanded if the name went through a
  // shell unquoted.
  setfil("my plot;$(x).ps");
  open("PS");
  finish();
  symfil("hpgl", "keep");
  // The name arrives as a single argument, and the device and the keep option arrive in capitals
  // although they were given in small letters.
  EXPECT_EQ(read_file("veldrv.args"), "[my plot;$(x).ps]\n[HPGL]\n[KEEP]\n[rain]\n[REVERS]\n[-Q]\n[-BS]\n");
  EXPECT_TRUE(fs::exists("my plot;$(x).ps"));
}

TEST_F(DriverProgram, RasterDriverAndStates) {
  metafl("PNG");
  // Choosing a format is not enough: symfil needs a plot that has been finished.
  EXPECT_EQ(stdout_of([] { symfil("PNG", "DELE"); }), " <<<< Warning 21: The routine must be called after velfin in symfil!\n");
  open("PNG");
  finish();
  EXPECT_EQ(stdout_of([] { symfil("TIFF", "NODEL"); }), "");
  // A PNG goes to velhpj, not to veldrv as the PostScript file does, and with fewer arguments.
  // NODEL reaches the driver as KEEP.
  EXPECT_EQ(read_file("velhpj.args"), "[velkor.png]\n[TIFF]\n[KEEP]\n[rain]\n");
  EXPECT_EQ(stdout_of([] { symfil("TIFF", "X"); }), " <<<< Warning 2: Incorrect parameter in symfil!   (X)\n");
  symfil("NONE", "KEEP");
  EXPECT_TRUE(fs::exists("velkor.png"));
  // With NONE the call just decides what becomes of the file. Once it is deleted, a further
  // request gives warning 22 instead of a silent success.
  symfil("NONE", "DELETE");
  EXPECT_FALSE(fs::exists("velkor.png"));
  EXPECT_EQ(stdout_of([] { symfil("NONE", "DELE"); }), " <<<< Warning 22: The metafile is deleted before in symfil!\n");
}

TEST_F(DriverProgram, NoDriverIsReported) {
  open("SVG");
  finish();
  // An SVG file is refused with the same warning as the XWIN output below, although the plot was
  // finished.
  EXPECT_EQ(stdout_of([] { symfil("PNG", "KEEP"); }), " <<<< Warning 20: No metafile in symfil!\n");
  open("JAVA");
  finish();
  const std::string out = stdout_of([] { symfil("X11", "KEEP"); });
  // The JAVA format looks for veldot, which SetUp does not create, so the warning names the full
  // path that was tried.
  EXPECT_EQ(out, " <<<< Warning 36: File error in symfil!   (" + dir + "/install/veldot)\n");
  open("XWIN");
  finish();
  EXPECT_EQ(stdout_of([] { symfil("PNG", "KEEP"); }), " <<<< Warning 20: No metafile in symfil!\n");
}

}  // namespace
}  // namespace vk
