// Page, axis-system and output-file settings through their public routines.
#include <string>

#include "settings/settings_support.h"

namespace vk {
namespace {

using test::FreshContext;
using test::stdout_of;

// Public setting routines are called and the fields they fill in the plot context are read back.
// Tests start from level0 or from plot_started, which gives a context with its defaults at level
// 1; some then write the level by hand to reach another rule. Refused calls are checked by the
// text of the warning and often by the field too, which mostly keeps what it held; ax3len and
// frame are exceptions. qqdeflt is called directly where a test needs the defaults of the next
// plot.
const char* kBadParam = " <<<< Warning 2: Incorrect parameter in ";

class PageSettings : public FreshContext {};

// The sizes are the highest plot coordinates, one less than the paper in tenths of a millimetre:
// A4 is 2970 by 2100, so DA4L gives 2969 by 2099, and P swaps the two. Four characters are read,
// in either case, so Hp2Landscape is stored as HP2L.
TEST_F(PageSettings, FormatTable) {
  PlotContext* c = test::level0();
  struct {
    const char* arg;
    float x, y;
    const char* name;
  } cases[] = {
      {"DA4L", 2969, 2099, "DA4L"},  {"DA3L", 4199, 2969, "DA3L"},  {"DA2L", 5939, 4199, "DA2L"},
      {"DA1L", 8409, 5939, "DA1L"},  {"DA0L", 11889, 8409, "DA0L"}, {"HP4L", 2716, 1899, "HP4L"},
      {"HP3L", 3989, 2716, "HP3L"},  {"HP2L", 5339, 3359, "HP2L"},  {"HP1L", 7569, 5339, "HP1L"},
      {"KY4L", 2869, 1999, "KY4L"},  {"PS4L", 2799, 1949, "PS4L"},  {"USAL", 2789, 2159, "USAL"},
      {"USBL", 4319, 2789, "USBL"},  {"USCL", 5589, 4319, "USCL"},  {"USDL", 8639, 5589, "USDL"},
      {"USEL", 11179, 8639, "USEL"}, {"da4p", 2099, 2969, "DA4P"},  {"usep", 8639, 11179, "USEP"},
      {"Hp2Landscape", 5339, 3359, "HP2L"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(stdout_of([&] { setpag(k.arg); }), "") << k.arg;
    EXPECT_FLOAT_EQ(c->page_size_x, k.x) << k.arg;
    EXPECT_FLOAT_EQ(c->page_size_y, k.y) << k.arg;
    EXPECT_STREQ(c->page_name, k.name) << k.arg;
  }
  EXPECT_EQ(c->device_number, 201);
}

TEST_F(PageSettings, UnknownFormatKeepsThePage) {
  PlotContext* c = test::level0();
  setpag("DA3P");
  EXPECT_EQ(stdout_of([] { setpag("A4"); }), std::string(kBadParam) + "setpag!   (A4)\n");
  EXPECT_FLOAT_EQ(c->page_size_x, 2969);
  EXPECT_STREQ(c->page_name, "DA3P");
}

TEST_F(PageSettings, UnitsAndPage) {
  PlotContext* c = test::level0();
  struct {
    const char* key;
    float factor;
  } cases[] = {{"CM", 1.0f}, {"inch", 2.54f}, {"POIN", 0.352778f}, {"TWIP", 0.176389f}};
  for (const auto& k : cases) {
    units(k.key);
    EXPECT_FLOAT_EQ(c->units_factor, k.factor) << k.key;
  }
  units("INCH");
  // page takes a number of units and stores the last coordinate times the unit factor: (100 - 1) *
  // 2.54 = 251.46. After compute_page the width is back in the chosen units, 99.
  page(100, 50);
  EXPECT_FLOAT_EQ(c->page_size_x, 99 * 2.54f);
  EXPECT_FLOAT_EQ(c->page_size_y, 49 * 2.54f);
  EXPECT_STREQ(c->page_name, "PAGE");
  test::compute_page(c);
  EXPECT_EQ(c->page_width, 99);
  EXPECT_EQ(stdout_of([] { page(0, 10); }), std::string(kBadParam) + "page!   ( 0)\n");
}

TEST_F(PageSettings, InchDefaultsAreConvertedLengths) {
  PlotContext* c = test::level0();
  units("INCH");
  test::compute_page(c);
  // 2969 / 2.54 is 1168.9, rounded to 1169.
  EXPECT_EQ(c->page_width, 1169);
}

TEST_F(PageSettings, ScaleFactorAndModes) {
  PlotContext* c = test::level0();
  sclmod("FULL");
  EXPECT_EQ(c->scale_mode, 1);
  EXPECT_EQ(stdout_of([] { sclfac(0.0f); }), " <<<< Warning 2: Incorrect parameter in sclfac!\n");
  EXPECT_EQ(c->scale_mode, 1);
  // A valid factor also sets the mode back to 0 and so undoes FULL; the refused 0 above left the
  // mode alone.
  sclfac(0.5f);
  EXPECT_FLOAT_EQ(c->scale_factor, 0.5f);
  EXPECT_EQ(c->scale_mode, 0);
  const char* keys[] = {"COMI", "MOVI", "LAND", "PORT", "NONE"};
  const int want[] = {0, 1, 0, 1, 2};
  for (int i = 0; i < 5; ++i) {
    pagmod(keys[i]);
    EXPECT_EQ(c->page_rotation, want[i]) << keys[i];
  }
}

TEST_F(PageSettings, OriginLevels) {
  PlotContext* c = test::level0();
  EXPECT_EQ(stdout_of([] { pagorg("BOTT"); }), " <<<< Warning 3: Incorrect level in pagorg!   ( 0)\n");
  EXPECT_EQ(c->page_origin_bottom, 0);
  test::compute_page(c);
  c->level = 1;
  pagorg("BOTT");
  // With the origin at the bottom y is given upwards but stored downwards, so 20 becomes -20.
  origin(10, 20);
  EXPECT_EQ(c->page_origin_x, 10);
  EXPECT_EQ(c->page_origin_y, -20);
  c->level = 2;
  EXPECT_EQ(stdout_of([] { origin(1, 1); }), " <<<< Warning 3: Incorrect level in origin!   ( 2)\n");
  EXPECT_EQ(c->page_origin_x, 10);
}

class AxisSettings : public FreshContext {};

TEST_F(AxisSettings, LengthsAndPositions) {
  PlotContext* c = test::plot_started();
  // One bad length refuses the pair: 500 is a usable y length, yet y keeps its default 1400.
  EXPECT_EQ(stdout_of([] { axslen(1, 500); }), std::string(kBadParam) + "axslen!   ( 1)\n");
  EXPECT_EQ(c->axis_length[0], 1980);
  EXPECT_EQ(c->axis_length[1], 1400);
  axslen(1000, 800);
  EXPECT_EQ(c->axis_length[0], 1000);
  EXPECT_EQ(c->axis_length[1], 800);
  pagorg("BOTT");
  // The stored y is measured from the top: 2099 - 100 = 1999 for axspos and 2099 - 600 = 1499 for
  // axsorg. origin_given tells which of the two was called last.
  axspos(300, 100);
  EXPECT_EQ(c->axis_pos_y, 2099 - 100);
  EXPECT_EQ(c->origin_given, 0);
  axsorg(500, 600);
  EXPECT_EQ(c->axis_origin_x, 500);
  EXPECT_EQ(c->axis_origin_y, 2099 - 600);
  EXPECT_EQ(c->origin_given, 1);
  EXPECT_EQ(stdout_of([] { axspos(3000, 10); }), std::string(kBadParam) + "axspos!   ( 3000)\n");
  // ax3len stores z even when the x and y lengths are refused.
  EXPECT_EQ(stdout_of([] { ax3len(1, 5, 700); }), std::string(kBadParam) + "ax3len!   ( 1)\n");
  EXPECT_EQ(c->axis_length[2], 700);
  EXPECT_EQ(c->axis_length[0], 1000);
}

TEST_F(AxisSettings, KeywordsPerAxis) {
  PlotContext* c = test::plot_started();
  axclrs(5, "ALL", "XY");
  // ALL fills the four parts of the axes named and leaves the z axis at -1. TICK, further down,
  // reaches part 1 and not part 0.
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(c->axis_part_colour[0][p], 5);
    EXPECT_EQ(c->axis_part_colour[1][p], 5);
    EXPECT_EQ(c->axis_part_colour[2][p], -1);
  }
  axclrs(7, "TICK", "z");
  EXPECT_EQ(c->axis_part_colour[2][1], 7);
  EXPECT_EQ(c->axis_part_colour[2][0], -1);
  EXPECT_EQ(stdout_of([] { axclrs(-2, "ALL", "X"); }), std::string(kBadParam) + "axclrs!   ( -2)\n");
  // Axis letters may come in either case and in another order. FIRS below stores nothing for x
  // because its X stands fourth.
  axends("LAST", "yxZ");
  EXPECT_EQ(c->axis_ends[0], 6);
  EXPECT_EQ(c->axis_ends[2], 6);
  axends("FIRS", "abcX");  // the fourth character is not looked at
  EXPECT_EQ(c->axis_ends[0], 6);
  axsscl("log", "Y");
  EXPECT_EQ(c->axis_log[1], 1);
  EXPECT_EQ(c->axis_log[0], 0);
  axstyp("CROS");
  axstyp("ADMI");
  EXPECT_EQ(c->axis_style, 1);
  EXPECT_EQ(c->smith_kind, 1);
}

TEST_F(AxisSettings, CenterAsksOnce) {
  PlotContext* c = test::plot_started();
  center();
  center();
  EXPECT_EQ(c->axis_centred, 1);
  // 0 is no request, 1 a request and 2 a request carried out. center must not turn 2 back into 1,
  // or the finished system would be marked for centring again; reset does clear it.
  c->axis_centred = 2;  // the axis system has centred itself
  center();
  EXPECT_EQ(c->axis_centred, 2);
  reset("CENT");
  EXPECT_EQ(c->axis_centred, 0);
}

TEST_F(AxisSettings, RangesOfFrameAndTitle) {
  PlotContext* c = test::plot_started();
  EXPECT_EQ(stdout_of([] { htitle(0); }), std::string(kBadParam) + "htitle!   ( 0)\n");
  EXPECT_EQ(stdout_of([] { htitle(10001); }), std::string(kBadParam) + "htitle!   ( 10001)\n");
  // The upper limit itself belongs to the range, 10001 does not. In the same way frmclr takes -1
  // and refuses -2.
  htitle(10000);
  EXPECT_EQ(c->title_height, 10000);
  frmclr(-1);
  EXPECT_EQ(stdout_of([] { frmclr(-2); }), std::string(kBadParam) + "frmclr!   ( -2)\n");
  frame(-3);  // not checked
  EXPECT_EQ(c->frame_thickness, -3);
  lfttit();
  EXPECT_EQ(c->title_justify, 1);
}

TEST_F(AxisSettings, Level1To3StarStoresAtLevelZero) {
  PlotContext* c = test::level0();
  // Two kinds of level check: frame warns and stores the 7 all the same, while axslen warns and
  // stores nothing, so its length stays 0, the value before a plot has its defaults.
  EXPECT_EQ(stdout_of([] { frame(7); }), " <<<< Warning 3: Incorrect level in frame!   ( 0)\n");
  EXPECT_EQ(c->frame_thickness, 7);
  EXPECT_EQ(stdout_of([] { axslen(500, 500); }), " <<<< Warning 3: Incorrect level in axslen!   ( 0)\n");
  EXPECT_EQ(c->axis_length[0], 0);
}

class BarPieAndLabelSettings : public FreshContext {};

TEST_F(BarPieAndLabelSettings, BarAndPieOptions) {
  PlotContext* c = test::plot_started();
  EXPECT_EQ(c->bar_position, 0);
  EXPECT_EQ(c->bar_spacing, 85);
  EXPECT_FLOAT_EQ(c->pie_gap, 20);
  posbar("top");
  EXPECT_EQ(c->bar_position, 4);
  EXPECT_EQ(stdout_of([] { posbar("ABOVE"); }), std::string(kBadParam) + "posbar!   (ABOVE)\n");
  EXPECT_EQ(c->bar_position, 4);
  spcbar(-40);  // not checked
  EXPECT_EQ(c->bar_spacing, -40);
  pierot(30);
  EXPECT_FLOAT_EQ(c->pie_rotation, 30);
  // GAP takes a negative value, while DIST refuses it and keeps its default. The valid DIST
  // further down sets both elements of pie_distance.
  pieval(-1, "GAP");
  EXPECT_FLOAT_EQ(c->pie_gap, -1);
  EXPECT_NE(stdout_of([] { pieval(-1, "DIST"); }).find("Warning 2"), std::string::npos);
  EXPECT_FLOAT_EQ(c->pie_distance[0], 1);  // the default: labels 80 plot units out
  pieval(3, "dist");
  EXPECT_FLOAT_EQ(c->pie_distance[0], 3);
  EXPECT_FLOAT_EQ(c->pie_distance[1], 3);
  EXPECT_EQ(stdout_of([] { pieval(3, "RAD"); }), std::string(kBadParam) + "pieval!   (RAD)\n");
  // velini gives the defaults again; spcbar's length follows the units.
  c->units_factor = 2.54f;
  // 85 / 2.54 is 33.46, stored as 33, while the pie gap is 20 with this unit factor too.
  qqdeflt(c);
  EXPECT_EQ(c->bar_position, 0);
  EXPECT_EQ(c->bar_spacing, 33);
  EXPECT_FLOAT_EQ(c->pie_rotation, 0);
  EXPECT_FLOAT_EQ(c->pie_gap, 20);
  EXPECT_FLOAT_EQ(c->pie_distance[1], 1);
}

// The selector of labclr is read on its first three characters.
TEST_F(BarPieAndLabelSettings, LabelColourSelector) {
  PlotContext* c = test::plot_started();
  EXPECT_EQ(stdout_of([] { labclr(3, "bars"); }), "");
  EXPECT_EQ(c->bar_label_colour, 3);
  labclr(4, "Pie sectors");
  EXPECT_EQ(c->pie_label_colour, 4);
  labclr(5, "cont");
  EXPECT_EQ(c->contour_label_colour, 5);
  EXPECT_EQ(stdout_of([] { labclr(6, "XY"); }), std::string(kBadParam) + "labclr!   (XY)\n");
  // With a good selector the colour itself is refused and quoted as a number; bar_label_colour
  // keeps its 3.
  EXPECT_EQ(stdout_of([] { labclr(-2, "BAR"); }), std::string(kBadParam) + "labclr!   ( -2)\n");
  EXPECT_EQ(c->bar_label_colour, 3);
}

class FileSettings : public FreshContext {};

TEST_F(FileSettings, FileOptions) {
  PlotContext* c = test::level0();
  // The second argument names the option, the first its value. For SCAL, ON and PAGE mean the
  // same.
  filopt("ON", "SCAL");
  const int on = c->file_scale_mode;
  filopt("PAGE", "SCAL");
  EXPECT_EQ(c->file_scale_mode, on);
  EXPECT_EQ(on, 1);
  filopt("VIEW", "scal");
  EXPECT_EQ(c->file_scale_mode, 2);
  filopt("5", "DIGI");
  EXPECT_EQ(c->file_number_digits, 5);
  filopt("HYPH", "SEPA");
  filopt("LONG", "NUMB");
  EXPECT_EQ(c->file_name_separator, 1);
  EXPECT_EQ(c->file_number_form, 1);
  // The warning quotes the argument at fault: the value 7 where DIGI is a known option, the option
  // XXXX where it is not.
  EXPECT_EQ(stdout_of([] { filopt("7", "DIGI"); }), std::string(kBadParam) + "filopt!   (7)\n");
  EXPECT_EQ(stdout_of([] { filopt("LONG", "XXXX"); }), std::string(kBadParam) + "filopt!   (XXXX)\n");
  EXPECT_EQ(c->file_number_digits, 5);
  filmod("dele");
  EXPECT_EQ(c->file_mode, 1);
}

TEST_F(FileSettings, ImageAndHardware) {
  PlotContext* c = test::level0();
  // The resolution is stored per metre: 300 per inch is 300 / 0.0254 = 11811.02, kept as 11811,
  // while a METE value is taken unchanged.
  bmpmod(300, "INCH", "RESO");
  EXPECT_EQ(c->bmp_resolution, 11811);
  bmpmod(4000, "METE", "reso");
  EXPECT_EQ(c->bmp_resolution, 4000);
  EXPECT_EQ(stdout_of([] { bmpmod(1, "METE", "RES"); }), std::string(kBadParam) + "bmpmod!   (RES)\n");
  // Parts from 0 to 1 become 0 to 255, rounded: 0.5 * 255 is 127.5 and gives 128.
  stdout_of([] { cgmbgd(1.0f, 0.5f, 0.0f); });
  EXPECT_EQ(c->cgm_background[0], 255);
  EXPECT_EQ(c->cgm_background[1], 128);
  EXPECT_EQ(c->cgm_background[2], 0);
  EXPECT_EQ(c->cgm_background_set, 1);
  EXPECT_EQ(stdout_of([] { cgmver(2); }), std::string(kBadParam) + "cgmver!   ( 2)\n");
  cgmver(4);
  EXPECT_EQ(c->cgm_version, 4);
  hpgmod("ARIS", "plot");
  EXPECT_EQ(c->hpgl_mode, 1);
  EXPECT_EQ(stdout_of([] { gifmod("ON", "TRANSP"); }), "");
  EXPECT_EQ(c->gif_transparent, 1);
  EXPECT_EQ(stdout_of([] { gifmod("OFF", "TRUE"); }), std::string(kBadParam) + "gifmod!   (TRUE)\n");
  EXPECT_EQ(c->gif_transparent, 1);
  imgfmt("BILD");
  EXPECT_EQ(c->image_format, 2);
  hwpage(100, 200);
  EXPECT_EQ(c->hw_page[0], 100);
  EXPECT_EQ(c->hw_page_set, 1);
  hworig(5, 6);
  EXPECT_EQ(c->hw_origin[1], 6);
  EXPECT_EQ(c->hw_origin_set, 1);
  cgmpic("picture one");
  EXPECT_STREQ(c->cgm_picture_name, "picture one");
  EXPECT_EQ(c->cgm_picture_name_set, 1);
}

TEST_F(FileSettings, BoxesAndModes) {
  PlotContext* c = test::plot_started();
  EXPECT_EQ(stdout_of([] { filwin(10, 10, 0, 50); }), std::string(kBadParam) + "filwin!   ( 0)\n");
  EXPECT_EQ(c->include_window_set, 0);
  // filbox reports a negative value as Warning 1, unlike imgbox below, which uses Warning 2. In
  // the next call 2900 and 100 are refused for their sum, 3000, so no single value is quoted.
  EXPECT_EQ(stdout_of([] { filbox(-5, 10, 10, 10); }),
            " <<<< Warning 1: Negative parameter in filbox!   ( -5)\n");
  EXPECT_EQ(stdout_of([] { filbox(2900, 10, 100, 10); }), " <<<< Warning 2: Incorrect parameter in filbox!\n");
  filbox(10, 20, 30, 40);
  EXPECT_EQ(c->include_box[1], 20);
  EXPECT_EQ(c->include_box_set, 1);
  // imgmod serves two fields by keyword: RGBA sets the transfer, BOTTOM the row order.
  imgmod("RGBA");
  EXPECT_EQ(c->image_transfer, 1);
  imgmod("BOTTOM");
  EXPECT_EQ(c->image_row_order, 1);
  EXPECT_EQ(stdout_of([] { imgsiz(0, 5); }), std::string(kBadParam) + "imgsiz!   ( 0)\n");
  imgsiz(640, 480);
  EXPECT_EQ(c->image_size[0], 640);
  EXPECT_EQ(c->image_size_set, 1);
  EXPECT_EQ(stdout_of([] { imgbox(0, -1, 5, 5); }), std::string(kBadParam) + "imgbox!   ( -1)\n");
  hwmode("OFF", "SHAD");
  EXPECT_EQ(c->hw_shading, 0);
  EXPECT_EQ(c->hw_lines, 1);
  bufmod("OFF", "SENDING");
  EXPECT_EQ(c->screen_buffering, 0);
  // The defaults of the next plot clear them again.
  qqdeflt(c);
  EXPECT_EQ(c->image_size_set, 0);
  EXPECT_EQ(c->include_box_set, 0);
  EXPECT_EQ(c->hw_shading, 1);
}

}  // namespace
}  // namespace vk
