// Legend, bar, pie, 3-D, surface, colour-plot and contour settings: their
// checks, the values they store, and the defaults that velini and reset give.
#include <string>

#include "plot2d/chart.h"
#include "pen/linestyle.h"
#include "settings/settings_support.h"

namespace vk {
namespace {

using test::FreshContext;
using test::stdout_of;

// Builds the exact text of a Warning 2 line. The parameter goes between the brackets unchanged, so
// callers pass numbers with a leading blank and keywords without: bad("legtbl", " 0") ends in
// "legtbl!   ( 0)", bad("barmod", "WIDE") in "barmod!   (WIDE)". An empty parameter drops the
// brackets, which is the form expected here for refused floating-point arguments.
std::string bad(const char* routine, const std::string& param = "") {
  return std::string(" <<<< Warning 2: Incorrect parameter in ") + routine + "!" +
         (param.empty() ? "" : "   (" + param + ")") + "\n";
}

class LegendSettings : public FreshContext {};

TEST_F(LegendSettings, NeedABegunLegend) {
  PlotContext* c = test::plot_started();
  const std::string no_legini = " <<<< Warning 15: No call to legini before in ";
  // The captured output is compared as a whole, so a second message, or a changed blank or
  // newline, fails the test too.
  EXPECT_EQ(stdout_of([] { legopt(1, 1, 1); }), no_legini + "legopt!\n");
  EXPECT_EQ(stdout_of([] { legval(3, "MARG"); }), no_legini + "legval!\n");
  EXPECT_EQ(stdout_of([] { legpos(10, 10); }), no_legini + "legpos!\n");
  EXPECT_EQ(stdout_of([] { legtit("T"); }), no_legini + "legtit!\n");
  EXPECT_EQ(stdout_of([] { legtbl(2, "HORI"); }), no_legini + "legtbl!\n");
  EXPECT_EQ(stdout_of([] { legpat(1, 1, 1, 1, 1, 1); }), no_legini + "legpat!\n");
  // qqlegstart sets this flag to 1, as the next test shows, so 0 means that none of the refused
  // calls began a legend by itself.
  EXPECT_EQ(c->legend_auto_pos, 0);
  // These four need none.
  EXPECT_EQ(stdout_of([] {
              legtyp("HORI");
              legbgd(5);
              legclr();
              const int sel[] = {2};
              legsel(sel, 1);
            }),
            "");
  EXPECT_EQ(c->legend_layout, 1);
  EXPECT_EQ(c->legend_background, 5);
  EXPECT_EQ(c->legend_line_colours, 1);
  EXPECT_EQ(c->legend_selection_count, 1);
}

TEST_F(LegendSettings, StartingValuesAndChanges) {
  PlotContext* c = test::plot_started();
  // Begins the legend directly, without legini. From here on the calls that gave Warning 15 in the
  // previous test are accepted.
  qqlegstart(c);
  EXPECT_FLOAT_EQ(c->legend_sizes[0], 4.0f);
  EXPECT_FLOAT_EQ(c->legend_sizes[3], 0.8f);
  EXPECT_STREQ(c->legend_title, "Legende");
  EXPECT_EQ(c->legend_table_size, 3);
  EXPECT_EQ(c->legend_auto_pos, 1);

  EXPECT_EQ(stdout_of([] { legtyp("TABL"); }),
            " <<<< Warning 182: legtyp must be called before legini in legtyp!\n");
  // The late legtyp changes nothing: "TABL" is reported and the layout is still 0.
  EXPECT_EQ(c->legend_layout, 0);
  // The call gives one warning without a value. Its first argument 0 is not the cause, because the
  // next call passes 0 there as well and is stored.
  EXPECT_EQ(stdout_of([] { legopt(0, 0.5f, 0); }), bad("legopt"));
  EXPECT_FLOAT_EQ(c->legend_sizes[2], 1.0f);
  legopt(0, 2, 3);
  EXPECT_FLOAT_EQ(c->legend_sizes[1], 2.0f);
  // The lower-case "dist" selects element 5 of legend_sizes, so the keyword is matched without
  // regard to case.
  legval(-7, "dist");  // no range check
  EXPECT_FLOAT_EQ(c->legend_sizes[5], -7.0f);
  legtbl(4, "HORI");
  EXPECT_EQ(c->legend_table_size, 4);
  EXPECT_EQ(c->legend_table_order, 1);
  EXPECT_EQ(stdout_of([] { legtbl(0, "HORI"); }), bad("legtbl", " 0"));
  // With the page origin at the bottom, legpos has to turn y round before storing it: 200 becomes
  // page_height - 200. Giving a position also ends automatic placement, so the flag goes from 1 to
  // 0.
  pagorg("BOTT");
  legpos(100, 200);
  EXPECT_EQ(c->legend_pos[1], c->page_height - 200);
  EXPECT_EQ(c->legend_auto_pos, 0);
  // A title longer than 80 characters is cut without being refused: of 100 x's, 80 are kept.
  legtit(std::string(100, 'x').c_str());
  EXPECT_EQ(std::string(c->legend_title), std::string(80, 'x'));
}

TEST_F(LegendSettings, SelectionIsCheckedWhole) {
  PlotContext* c = test::plot_started();
  const int good[] = {4, 5};
  // Stores a known selection first, so that the refused calls below have something they could
  // damage.
  legsel(good, 2);
  const int with_zero[] = {3, 0};
  // The list {3, 0} begins with a valid 3, yet element 0 still holds 4 afterwards. The values must
  // therefore be checked before the first one is stored.
  EXPECT_EQ(stdout_of([&] { legsel(with_zero, 2); }), bad("legsel", " 0"));
  EXPECT_EQ(c->legend_selection_count, 2);
  EXPECT_EQ(c->legend_selection[0], 4);
  // The array has just two elements, so the count 31 has to be refused before the list is read.
  EXPECT_EQ(stdout_of([&] { legsel(good, 31); }), bad("legsel", " 31"));
  // A count of 0 is valid and empties the selection; the null pointer is acceptable here because
  // there are no elements to read.
  legsel(nullptr, 0);
  EXPECT_EQ(c->legend_selection_count, 0);
}

TEST_F(LegendSettings, LinePatternKeepsTheColourOfTheCall) {
  PlotContext* c = test::plot_started();
  qqlegstart(c);
  // Gives the pen style 0, so that the check at the end can tell it from style 2, which is passed
  // to legpat.
  lintyp(0);
  c->current_colour = 77;
  c->marker_colour = 9;
  // The last argument counts lines from 1, so 4 fills legend_lines[3]. The colour -1 is replaced
  // at once by the current colour 77. If it were resolved later, the change to 12 on the next line
  // would show up in the legend.
  legpat(2, 3, 5, -1, 16, 4);
  c->current_colour = 12;
  const LegendLine& l = c->legend_lines[3];
  EXPECT_EQ(l.set, 1);
  EXPECT_EQ(c->legend_line_set, 1);
  EXPECT_EQ(l.colour, 77);
  EXPECT_EQ(l.marker_colour, 9);
  // The dashes are compared with the style table itself, so the entry must hold the pattern of
  // style 2 and not merely its number.
  EXPECT_EQ(l.dash_count, kStylePatterns[2].count);
  EXPECT_EQ(l.dash_lengths[0], kStylePatterns[2].lengths[0]);
  EXPECT_EQ(l.pattern, 16);
  EXPECT_EQ(c->line_style, 0);  // the pen keeps its own style
  // Every bad argument is reported; nothing is stored.
  EXPECT_EQ(stdout_of([] { legpat(8, 0, 5, 1, 1, 81); }),
            bad("legpat", " 81") + bad("legpat", " 8") + bad("legpat", " 0"));
  // The expected warnings come in the order the arguments are checked: first the line number 81,
  // then the style 8, then the 0 after it.
  EXPECT_EQ(c->legend_lines[79].set, 0);
}

class BarPieSettings : public FreshContext {};

TEST_F(BarPieSettings, KeywordsAndRanges) {
  PlotContext* c = test::plot_started();
  bartyp("3DVE");
  bartyp("CAND");
  EXPECT_EQ(c->bar_kind, 2);
  EXPECT_EQ(c->fin_bar_kind, 1);
  // Lower case is accepted, and the value changes from 1 to 0, so this call must have written the
  // field.
  bartyp("tick");
  EXPECT_EQ(c->fin_bar_kind, 0);
  barmod("VARI", "WIDTH");
  EXPECT_EQ(c->bar_width_mode, 1);
  // "FIXE" is a valid mode, but the bad second keyword stops the call before anything is stored,
  // so the width mode stays 1. "WIDTH" and "WIDE" differ first in their fourth letter, so fewer
  // than four letters would not tell them apart.
  EXPECT_EQ(stdout_of([] { barmod("FIXE", "WIDE"); }), bad("barmod", "WIDE"));
  EXPECT_EQ(c->bar_width_mode, 1);
  struct {
    const char* key;
    int ticks, axis;
  } pos[] = {{"NONE", 0, 0}, {"TICK", 1, 0}, {"AXIS", 0, 1}, {"BOTH", 1, 1}};
  // The rows run in one context, so each call must write both flags. Going from TICK to AXIS, for
  // instance, has to clear bar_on_ticks as well as set bar_on_axis.
  for (const auto& p : pos) {
    barpos(p.key);
    EXPECT_EQ(c->bar_on_ticks, p.ticks) << p.key;
    EXPECT_EQ(c->bar_on_axis, p.axis) << p.key;
  }
  // Both -2 and -3 are out of range, but the first one found is the one reported. The valid 1 in
  // front of them is not stored either: element 0 keeps -1, a value that barclr itself accepts, as
  // the next call shows.
  EXPECT_EQ(stdout_of([] { barclr(1, -2, -3); }), bad("barclr", " -2"));
  EXPECT_EQ(c->bar_colours[0], -1);
  barclr(1, 2, -1);
  EXPECT_EQ(c->bar_colours[1], 2);
  EXPECT_EQ(stdout_of([] { bargrp(31, 0); }), bad("bargrp", " 31"));
  bargrp(3, 0.5f);
  EXPECT_EQ(c->bar_group_count, 3);
  pietyp("3d");
  EXPECT_EQ(c->pie_kind, 1);
  // The text has 25 characters and is cut to 20; the keyword chooses the right-hand text.
  pielab("0123456789012345678901234", "RIGHT");
  EXPECT_STREQ(c->pie_right_text, "01234567890123456789");
}

// Unlike barclr or legsel, these routines store each valid argument even when another one of the
// same call is refused. pieopt(-1, 30) keeps the height 0.2 but takes the angle 30, and
// pieopt(0.5, 91) does the reverse.
TEST_F(BarPieSettings, PieOptionsAreCheckedOneByOne) {
  PlotContext* c = test::plot_started();
  EXPECT_EQ(stdout_of([] { pieopt(-1, 30); }), bad("pieopt"));
  EXPECT_FLOAT_EQ(c->pie_angle, 30.0f);
  EXPECT_FLOAT_EQ(c->pie_height, 0.2f);
  EXPECT_EQ(stdout_of([] { pieopt(0.5f, 91); }), bad("pieopt"));
  EXPECT_FLOAT_EQ(c->pie_height, 0.5f);
  EXPECT_EQ(stdout_of([] { pievec(20000, "STRA"); }), bad("pievec", " 20000"));
  EXPECT_EQ(c->pie_connector, 1);
  EXPECT_EQ(c->pie_label_arrow, 2301);
  // The first argument is stored although the keyword is refused, so the arrow changes from 2301
  // to 5.
  EXPECT_EQ(stdout_of([] { pievec(5, "ARC"); }), bad("pievec", "ARC"));
  EXPECT_EQ(c->pie_label_arrow, 5);
}

TEST_F(BarPieSettings, PieColourPairs) {
  PlotContext* c = test::plot_started();
  const int a[] = {1, 2, 3}, b[] = {4, -5, 6};
  // A bad count is found before the arrays are used, so the first pair still has its default -1. A
  // bad colour, in contrast, stops just its own pair.
  EXPECT_EQ(stdout_of([&] { pieclr(a, b, 31); }), bad("pieclr", " 31"));
  EXPECT_EQ(c->pie_colours[0][0], -1);
  EXPECT_EQ(stdout_of([&] { pieclr(a, b, 3); }), bad("pieclr", " -5"));
  EXPECT_EQ(c->pie_colours[0][1], 4);   // the good pairs are stored
  EXPECT_EQ(c->pie_colours[1][0], -1);  // the bad one is not
  EXPECT_EQ(c->pie_colours[2][1], 6);
  EXPECT_EQ(c->pie_colour_count, 0);    // and the count stays
  const int d[] = {7, 8};
  // A shorter list must not leave old pairs behind it: entry 2 held 3 and 6 from the call above
  // and goes back to -1.
  pieclr(d, d, 2);
  EXPECT_EQ(c->pie_colour_count, 2);
  EXPECT_EQ(c->pie_colours[2][0], -1);  // the rest cleared
}

class Plot3dSettings : public FreshContext {};

TEST_F(Plot3dSettings, AutomaticAndFixedCellSizes) {
  PlotContext* c = test::plot_started();
  EXPECT_EQ(c->cell_size[0], 1);
  // Plants a count that autres(0, 0) must leave alone while it changes the mode.
  c->cell_count[0] = 7;
  autres(0, 0);
  EXPECT_EQ(c->cell_size_mode, 2);
  EXPECT_EQ(c->cell_count[0], 7);
  // The signs choose the mode and the absolute values give the counts: -20 and 30 are stored as 20
  // and 30 with mode 4, while 20 and -30 give mode 5.
  struct {
    int nx, ny, mode;
  } modes[] = {{20, 30, 1}, {-20, -30, 3}, {-20, 30, 4}, {20, -30, 5}};
  for (const auto& m : modes) {
    autres(m.nx, m.ny);
    EXPECT_EQ(c->cell_size_mode, m.mode) << m.nx << "," << m.ny;
    EXPECT_EQ(c->cell_count[0], 20);
    EXPECT_EQ(c->cell_count[1], 30);
  }
  // A count of 1 cannot work, since the size is the axis length less 1 divided by the count less
  // 1, which would be a division by zero.
  EXPECT_EQ(stdout_of([] { autres(1, 30); }), bad("autres", " 1"));
  EXPECT_EQ(stdout_of([] { autres(5, -10001); }), bad("autres", " -10001"));
  // setres reports a negative size with Warning 1 instead of Warning 2. The valid second size is
  // stored all the same, and the mode goes to 0, so fixed sizes replace the automatic ones even
  // after a warning.
  EXPECT_EQ(stdout_of([] { setres(-5, 10); }), " <<<< Warning 1: Negative parameter in setres!   ( -5)\n");
  EXPECT_EQ(c->cell_size[0], 1);
  EXPECT_EQ(c->cell_size[1], 10);
  EXPECT_EQ(c->cell_size_mode, 0);
  // Inside an axis system the size follows from the counts at once:
  // (1001 - 1) / (11 - 1) = 100 plot units, one more on a file device.
  c->level = 2;
  c->axis_length[0] = 1001;
  c->axis_length[1] = 601;
  c->device_number = 511;
  // The y direction follows the same rule: (601 - 1) / (4 - 1) = 200, plus one for the file
  // device, gives 201.
  autres(11, 4);
  EXPECT_EQ(c->cell_size[0], 101);
  EXPECT_EQ(c->cell_size[1], 201);
  c->level = 1;
}

TEST_F(Plot3dSettings, ChecksAndStores) {
  PlotContext* c = test::plot_started();
  EXPECT_EQ(stdout_of([] { setres3d(0, 1, 1); }), bad("setres3d"));
  EXPECT_EQ(c->cell3d_mode, 1);
  EXPECT_FLOAT_EQ(c->cell3d_size[1], 1.0f);
  // hsym3d and autres3d write the same mode field, so the later call decides: first 0, then 2
  // together with the three counts.
  hsym3d(0.1f);
  EXPECT_EQ(c->cell3d_mode, 0);
  autres3d(3, 4, 5);
  EXPECT_EQ(c->cell3d_mode, 2);
  EXPECT_EQ(c->cell3d_count[2], 5);
  // A range that runs downwards, from 1 to 0, is accepted; equal ends are refused because they
  // leave nothing to scale by.
  EXPECT_EQ(stdout_of([] { sursze(1, 0, 0, 1); }), "");
  EXPECT_EQ(stdout_of([] { sursze(1, 1, 0, 1); }),
            " <<<< Warning 10: Begin and end of scaling are equal in sursze!\n");
  // 3 is ignored and the limit stays 0, while 4 is taken.
  mshcrv(3);
  EXPECT_EQ(c->mesh_curve_limit, 0);
  mshcrv(4);
  EXPECT_EQ(c->mesh_curve_limit, 4);
  // setfce decides which field mshclr writes. After "BOTT" the colour goes to mesh_colour2 and
  // mesh_colour keeps -1; after "BOTH" mesh_colour is set too.
  setfce("BOTT");
  mshclr(5);
  EXPECT_EQ(c->mesh_colour, -1);
  EXPECT_EQ(c->mesh_colour2, 5);
  setfce("BOTH");
  mshclr(6);
  EXPECT_EQ(c->mesh_colour, 6);
  // One zero edge refuses the whole box: the first edge keeps 2.0 although the 1 passed for it is
  // valid.
  EXPECT_EQ(stdout_of([] { axis3d(1, 0, 1); }), bad("axis3d"));
  EXPECT_FLOAT_EQ(c->box3d_size[0], 2.0f);
  // Equal ends are refused here as in sursze, but with Warning 2, and the scale does not count as
  // set.
  EXPECT_EQ(stdout_of([] { zscale(2, 2); }), bad("zscale"));
  EXPECT_EQ(c->z_scale_set, 0);
  EXPECT_EQ(stdout_of([] { colran(1, 256); }), bad("colran", " 256"));
  EXPECT_EQ(stdout_of([] { conmod(0.5f, 1.0f); }), bad("conmod"));
  EXPECT_EQ(stdout_of([] { conang(361); }), bad("conang"));
  EXPECT_EQ(stdout_of([] { widbar(10001); }), bad("widbar", " 10001"));
}

TEST_F(Plot3dSettings, ShadingModesByKey) {
  PlotContext* c = test::plot_started();
  struct {
    const char* mode;
    const char* key;
    // A pointer to member lets each row name the field its key must change; c->*k.field reads that
    // field from the context under test.
    std::int32_t PlotContext::*field;
    int value;
  } cases[] = {
      {"SMOOTH", "SURFACE", &PlotContext::surface_shading, 1},
      {"POLY", "CONTOUR", &PlotContext::contour_shading, 1},
      {"PIXEL", "CURVE", &PlotContext::colour_plot_points, 2},
      {"3D", "CURVE", &PlotContext::colour_curve_dim, 1},
      {"NONE", "CELL", &PlotContext::cell_edge_mode, 3},
      {"UPPER", "COLOR", &PlotContext::cell_colour_from, 2},
      {"FRONT", "CULL", &PlotContext::backface_culling, 2},
      {"3D", "SYMBOL", &PlotContext::symbol_dim, 1},
      {"OFF", "ZSCALE", &PlotContext::z_scale_off, 1},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(stdout_of([&] { shdmod(k.mode, k.key); }), "") << k.key;
    EXPECT_EQ(c->*k.field, k.value) << k.mode << " " << k.key;
  }
  EXPECT_EQ(c->colour_plot_points, 2);  // "3D" went to the other field
  // A mode is checked against its key: smooth shading is valid for surfaces but not for contours,
  // so the mode is reported. With an unknown key, as in the next call, the key is reported
  // instead.
  EXPECT_EQ(stdout_of([] { shdmod("SMOO", "CONT"); }), bad("shdmod", "SMOO"));
  EXPECT_EQ(stdout_of([] { shdmod("FLAT", "SHADE"); }), bad("shdmod", "SHADE"));
  EXPECT_EQ(c->contour_shading, 1);
}

// The plain settings: each stores its value, and a refused value leaves the
// field as it was.
TEST_F(Plot3dSettings, PlainSettingsStoreOrRefuse) {
  PlotContext* c = test::plot_started();
  struct {
    const char* what;
    // These are plain function pointers, so the lambdas in the rows cannot capture anything. The
    // stored check therefore gets the context as an argument.
    void (*good)();
    void (*refused)();
    std::string warning;
    bool (*stored)(const PlotContext*);
  } cases[] = {
      {"barbor", [] { barbor(4); }, [] { barbor(-2); }, bad("barbor", " -2"),
       [](const PlotContext* p) { return p->bar_border_colour == 4; }},
      {"piebor", [] { piebor(2); }, [] { piebor(-3); }, bad("piebor", " -3"),
       [](const PlotContext* p) { return p->pie_border_colour == 2; }},
      {"chnbar", [] { chnbar("PATTERN"); }, [] { chnbar("HATCH"); }, bad("chnbar", "HATCH"),
       [](const PlotContext* p) { return p->bar_change == 2; }},
      {"thkc3d", [] { thkc3d(0.25f); }, [] { thkc3d(0.0f); }, bad("thkc3d"),
       [](const PlotContext* p) { return p->curve3d_thickness == 0.25f; }},
      {"clip3d", [] { clip3d("EYE"); }, [] { clip3d("VIEW"); }, bad("clip3d", "VIEW"),
       [](const PlotContext* p) { return p->clip3d_mode == 1; }},
      {"surmsh", [] { surmsh("POINTS"); }, [] { surmsh("GRID"); }, bad("surmsh", "GRID"),
       [](const PlotContext* p) { return p->mesh_mode == 4; }},
      {"suropt", [] { suropt("YISO"); }, [] { suropt("ZISO"); }, bad("suropt", "ZISO"),
       [](const PlotContext* p) { return p->surface_iso_mode == 2; }},
      {"survis", [] { survis("BOTTOM"); }, [] { survis("SIDE"); }, bad("survis", "SIDE"),
       [](const PlotContext* p) { return p->surface_visibility == 2; }},
      {"surclr", [] { surclr(3, -1); }, [] { surclr(5, -2); }, bad("surclr", " -2"),
       [](const PlotContext* p) {
         // The refused surclr(5, -2) has a valid first colour, so the 3 also proves that a
         // half-valid pair is not stored. -1 is an accepted colour, -2 is not.
         return p->surface_colours[0] == 3 && p->surface_colours[1] == -1 && p->surface_colours_set == 1;
       }},
      {"dbfmod", [] { dbfmod("OFF"); }, [] { dbfmod("HALF"); }, bad("dbfmod", "HALF"),
       [](const PlotContext* p) { return p->depth_buffer_on == 0; }},
      {"jusbar", [] { jusbar("END"); }, [] { jusbar("LEFT"); }, bad("jusbar", "LEFT"),
       [](const PlotContext* p) { return p->colour_bar_justify == 2; }},
      {"congap", [] { congap(0.0f); }, [] { congap(-0.1f); }, bad("congap"),
       [](const PlotContext* p) { return p->contour_gap == 0.0f; }},
  };
  for (const auto& k : cases) {
    // The value must differ from the default first; otherwise the check after the good call would
    // pass even if the routine did nothing. The last check then shows that the refused call kept
    // the value.
    EXPECT_FALSE(k.stored(c)) << k.what;
    EXPECT_EQ(stdout_of(k.good), "") << k.what;
    EXPECT_TRUE(k.stored(c)) << k.what;
    EXPECT_EQ(stdout_of(k.refused), k.warning) << k.what;
    EXPECT_TRUE(k.stored(c)) << k.what;
  }
  // Unchecked values and the switches without arguments.
  baropt(-5.5f, 1e6f);
  EXPECT_FLOAT_EQ(c->bar_option1, -5.5f);
  EXPECT_FLOAT_EQ(c->bar_option2, 1e6f);
  frmbar(-7);
  EXPECT_EQ(c->colour_bar_frame, -7);
  // Checks in one step that the four switches start at 0, so that the ones found below come from
  // the calls.
  EXPECT_EQ(c->pie_exploded + c->surface_shielded + c->no_hidden3d + c->skip_background_points, 0);
  stdout_of([] { pieexp(); shlsur(); nohide(); nobgd(); });
  EXPECT_EQ(c->pie_exploded, 1);
  EXPECT_EQ(c->surface_shielded, 1);
  EXPECT_EQ(c->no_hidden3d, 1);
  EXPECT_EQ(c->skip_background_points, 1);
}

TEST_F(Plot3dSettings, VeliniAndResetGiveTheDefaults) {
  PlotContext* c = test::level0();
  // Settings made before velini are replaced by their defaults.
  stdout_of([] {
    zbfmod("OFF");
    shdmod("OFF", "CULL");
    nobar();
    chnpie("NONE");
  });
  c->legend_begun = 1;
  // The steps to a started plot are done by hand: compute the page, raise the level, then set the
  // defaults.
  test::compute_page(c);
  c->level = 1;
  qqdeflt(c);
  EXPECT_EQ(c->z_buffer_on, 1);
  EXPECT_EQ(c->depth_buffer_on, 1);
  EXPECT_EQ(c->backface_culling, 1);
  EXPECT_EQ(c->no_bar, 0);
  EXPECT_EQ(c->pie_change, 2);
  EXPECT_EQ(c->legend_begun, 0);
  EXPECT_EQ(c->colour_bar_width, 85);
  EXPECT_FLOAT_EQ(c->contour_gap, 0.5f);
  EXPECT_FLOAT_EQ(c->box3d_size[2], 2.0f);
  EXPECT_EQ(c->mesh_grid[1], 2);

  struct {
    const char* key;
    void (*change)();
    bool (*is_default)(const PlotContext*);
  } cases[] = {
      {"AXIS", [] { axis3d(3, 3, 3); }, [](const PlotContext* p) { return p->box3d_size[1] == 2.0f; }},
      {"SETR", [] { setres(7, 7); }, [](const PlotContext* p) { return p->cell_size[0] == 1; }},
      {"PIEV", [] { pievec(5, "NONE"); }, [](const PlotContext* p) { return p->pie_label_arrow == 2301; }},
      {"PIEL", [] { pielab("x", "LEFT"); }, [](const PlotContext* p) { return p->pie_left_text[0] == 0; }},
      {"MDFM", [] { mdfmat(5, 6, 1); }, [](const PlotContext* p) { return p->mesh_grid_width == 2.0f; }},
      {"WIDB", [] { widbar(5); }, [](const PlotContext* p) { return p->colour_bar_width == 85; }},
      {"BART", [] { bartyp("TICK"); }, [](const PlotContext* p) { return p->fin_bar_kind == 1; }},
      {"CONM", [] { conmod(1, 2); }, [](const PlotContext* p) { return p->contour_mod_quotient == 1.5f; }},
  };
  // A new row needs a change that moves the field away from its default. The first check catches
  // one that does not, since reset would then have nothing to restore.
  for (const auto& k : cases) {
    k.change();
    EXPECT_FALSE(k.is_default(c)) << k.key;
    reset(k.key);
    EXPECT_TRUE(k.is_default(c)) << k.key;
  }
  // Kept out of the table because both ends of the range are checked: 5 and 6 must go back to 1
  // and 254.
  colran(5, 6);
  reset("COLR");
  EXPECT_EQ(c->colour_range_first, 1);
  EXPECT_EQ(c->colour_range_last, 254);
}

TEST_F(Plot3dSettings, UnitsScaleTheRectangleSizeButNotBelowOne) {
  PlotContext* c = test::level0();
  // The unit must be chosen before qqdeflt, which converts the defaults with it. The rectangle
  // size would become trunc(1 / 2.54 + 0.5) = 0, so it is held at 1.
  units("INCH");
  test::compute_page(c);
  c->level = 1;
  qqdeflt(c);
  EXPECT_EQ(c->cell_size[0], 1);
  EXPECT_EQ(c->colour_bar_width, 33);  // trunc(85 / 2.54 + 0.5)
}

}  // namespace
}  // namespace vk
