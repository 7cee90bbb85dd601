// The get* queries: each reads back what its setting routine stored, at the
// levels it allows, and changes nothing.
#include <cstring>
#include <functional>
#include <string>

#include "settings/settings_support.h"

namespace vk {
namespace {

using test::FreshContext;
using test::stdout_of;

// Settings are made and read back through a table, with each result turned into text and standard
// output captured, so that a query that warns or gives another value fails under the name of its
// row. The rows share one context and their settings pile up: what a row shows for an axis it did
// not set is a default or the work of an earlier row. Further tests check what queries give back
// when they are refused for a wrong level or an unknown keyword.
class Queries : public FreshContext {};

TEST_F(Queries, RoundTripsWithTheirSetters) {
  test::plot_started();
  // With the origin at the bottom, positions are not stored as given: axspos keeps the page height
  // less y, and origin keeps y negated. The queries must undo this, so that axspos(300, 400) comes
  // back as 300 and 400.
  pagorg("BOTT");
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<std::string()> get;
    std::string expected;
  };
  // Pairs end in ",0" through the default of c. The getters hold this lambda by reference, so it
  // has to outlive the table.
  auto ints = [](int a, int b, int c = 0) { return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c); };
  // ticks(3, "YZ") reads back as 2,3,3 because x keeps its 2. getlin drops the sign of the stored
  // -7. 16777471 is 16777216 + 255, with full red in the lowest byte.
  const Case cases[] = {
      {"height", [] { height(50); }, [] { return std::to_string(gethgt()); }, "50"},
      {"angle", [] { angle(30); }, [] { return std::to_string(getang()); }, "30"},
      {"center", [] { center(); }, [] { return std::to_string(getaxc()); }, "1"},
      {"titjus", [] { titjus("RIGHT"); }, [] { return std::to_string(getcen()); }, "2"},
      {"grace", [] { grace(5); }, [] { return std::to_string(getgrc()); }, "5"},
      {"hname", [] { hname(44); }, [] { return std::to_string(gethnm()); }, "44"},
      {"device width", [] { qqcurctx()->line_width = -7; }, [] { return std::to_string(getlin()); }, "7"},
      {"lintyp", [] { lintyp(3); }, [] { return std::to_string(gettyp()); }, "3"},
      {"widbar", [] { widbar(120); }, [] { return std::to_string(getwid()); }, "120"},
      {"basalf", [] { basalf("GREEK"); }, [] { return std::string(getalf()); }, "GREEK"},
      {"setvlt", [] { setvlt("TEMP"); }, [] { return std::string(getvlt()); }, "TEMP"},
      {"setmix", [] { setmix("#", "IND"); }, [] { return std::string(getmix("IND")); }, "#"},
      {"eushft", [] { eushft("GERM", "!"); }, [] { return std::string(getshf("GERMAN")); }, "!"},
      {"axslen", [] { axslen(1000, 800); }, [&] { int a, b, c; getlen(&a, &b, &c); return ints(a, b, c); }, "1000,800,1400"},
      {"axspos", [] { axspos(300, 400); }, [&] { int a, b; getpos(&a, &b); return ints(a, b); }, "300,400,0"},
      {"origin", [] { origin(10, 20); }, [&] { int a, b; getor(&a, &b); return ints(a, b); }, "10,20,0"},
      {"setres", [] { setres(4, 5); }, [&] { int a, b; getres(&a, &b); return ints(a, b); }, "4,5,0"},
      {"colran", [] { colran(10, 200); }, [&] { int a, b; getran(&a, &b); return ints(a, b); }, "10,200,0"},
      {"ticks", [] { ticks(3, "YZ"); }, [&] { int a, b, c; gettic(&a, &b, &c); return ints(a, b, c); }, "2,3,3"},
      {"ticlen", [] { ticlen(30, 20); }, [&] { int a, b; gettcl(&a, &b); return ints(a, b); }, "30,20,0"},
      {"labdis", [] { labdis(40, "X"); }, [&] { int a, b, c; getsp1(&a, &b, &c); return ints(a, b, c); }, "40,24,24"},
      {"namdis", [] { namdis(50, "Y"); }, [&] { int a, b, c; getsp2(&a, &b, &c); return ints(a, b, c); }, "30,50,30"},
      {"labdig", [] { labdig(3, "Z"); }, [&] { int a, b, c; getdig(&a, &b, &c); return ints(a, b, c); }, "1,1,3"},
      {"scale", [] { scale("LOG", "Y"); }, [&] { int a, b, c; getscl(&a, &b, &c); return ints(a, b, c); }, "0,1,0"},
      {"marker", [] { marker(5); hsymbl(30); }, [&] { int a, b; getsym(&a, &b); return ints(a, b); }, "5,30,0"},
      {"vk", [] { vkytit(7); vkxbar(8); vkybar(9); }, [&] { int a, b, c; getvk(&a, &b, &c); return ints(a, b, c); }, "7,8,9"},
      {"color", [] { color("RED"); }, [&] { float r, g, b; getrgb(&r, &g, &b); return ints(int(r * 255), int(g * 255), int(b * 255)); }, "255,0,0"},
      {"labels", [] { labels("LOG", "X"); labels("XEXP", "Z"); }, [&] { char a[8], b[8], c[8]; getlab(a, b, c); return std::string(a) + "," + b + "," + c; }, "LOG,FLOAT,XEXP"},
      {"smxalf", [] { smxalf("ITALIC", "<", ">", 2); }, [&] { char a[2], b[2]; int n = gmxalf("ITAL", a, b); return std::to_string(n) + a + b; }, "2<>"},
      {"shdpat", [] { shdpat(5); }, [] { return std::to_string(getpat()); }, "5"},
      {"setrgb, lighting off", [] { setrgb(1, 0, 0); }, [] { return std::to_string(getlit(1, 2, 3, 0, 0, 1)); }, "16777471"},
      {"setscl", [] { const float v[2] = {1, 5}; setscl(v, 2, "Y"); }, [&] { int a, b, c; getscm(&a, &b, &c); return ints(a, b, c); }, "0,1,0"},
      {"clpwin", [] { clpwin(100, 200, 50, 60); }, [&] { int a, b, c, d; getclp(&a, &b, &c, &d); return ints(a, b, c) + "," + std::to_string(d); }, "100,200,50,60"},
  };
  for (const Case& k : cases) {
    // Setting and reading are captured apart, so a warning can be put down to one of them. The
    // value leaves the second lambda through got, because stdout_of returns the output.
    EXPECT_EQ(stdout_of(k.set), "") << k.what;
    std::string got;
    EXPECT_EQ(stdout_of([&] { got = k.get(); }), "") << k.what;
    EXPECT_EQ(got, k.expected) << k.what;
  }
}

TEST_F(Queries, ClipWindowAtEitherPageOrigin) {
  test::plot_started();
  // The same four numbers must come back at both origins, so whatever clpwin converts for one of
  // them getclp has to undo.
  for (const char* o : {"TOP", "BOTTOM"}) {
    pagorg(o);
    clpwin(100, 200, 50, 60);
    int x, y, w, h;
    getclp(&x, &y, &w, &h);
    EXPECT_EQ(x, 100) << o;
    EXPECT_EQ(y, 200) << o;
    EXPECT_EQ(w, 50) << o;
    EXPECT_EQ(h, 60) << o;
  }
}

TEST_F(Queries, WrongLevelAndUnknownKeywords) {
  test::level0();
  // The -5 shows that a refused getlen leaves its output a alone.
  int a = -5, b = -6, c = -7;
  EXPECT_EQ(stdout_of([&] { getlen(&a, &b, &c); }), " <<<< Warning 3: Incorrect level in getlen!   ( 0)\n");
  EXPECT_EQ(a, -5);
  const char* s = "x";
  // Refused text queries differ: getmix gives a blank, getalf a null pointer, which a caller has
  // to test for before using it.
  stdout_of([&] { s = getmix("EXP"); });
  EXPECT_STREQ(s, " ");
  stdout_of([&] { s = getalf(); });
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(stdout_of([&] { a = gethgt(); }), " <<<< Warning 3: Incorrect level in gethgt!   ( 0)\n");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(getlev(), 0);

  test::plot_started();
  EXPECT_EQ(stdout_of([&] { s = getshf("GERM"); }), "");
  EXPECT_STREQ(s, " ");  // no shift characters in use
  EXPECT_EQ(stdout_of([&] { s = getmix("XYZ"); }), " <<<< Warning 2: Incorrect parameter in getmix!   (XYZ)\n");
  EXPECT_STREQ(s, " ");
  char c1[2] = "?", c2[2] = "?";
  stdout_of([&] { a = gmxalf("KLINGON", c1, c2); });
  EXPECT_EQ(a, 0);
  EXPECT_STREQ(c1, " ");
  EXPECT_EQ(stdout_of([&] { a = getxid("FOO"); }), " <<<< Warning 2: Incorrect parameter in getxid!   (FOO)\n");
  EXPECT_EQ(a, -1);
  // SCREEN gives the same -1 as the unknown FOO, so the value alone does not name the cause.
  EXPECT_EQ(getxid("SCREEN"), -1);
  float f[4] = {1, 2, 3, 4};
  EXPECT_EQ(stdout_of([&] { getgrf(&f[0], &f[1], &f[2], &f[3], "X"); }), " <<<< Warning 3: Incorrect level in getgrf!   ( 1)\n");
  EXPECT_EQ(getlev(), 1);
}

TEST_F(Queries, ScalingOfTheAxisSystem) {
  PlotContext* c = test::plot_started();
  // The level and the scaling are written by hand instead of by graf, and getgrf must find them.
  c->level = 2;
  c->x_start = -1, c->x_end = 1, c->x_label_origin = -1, c->x_label_step = 0.5f;
  float a, e, o, s;
  getgrf(&a, &e, &o, &s, "x");
  EXPECT_FLOAT_EQ(e, 1.0f);
  EXPECT_FLOAT_EQ(s, 0.5f);
  // Z is a known axis for which level 2 is wrong, hence a level warning, while W is no axis at
  // all. After both calls a still holds the -1 read for x.
  EXPECT_EQ(stdout_of([&] { getgrf(&a, &e, &o, &s, "Z"); }), " <<<< Warning 3: Incorrect level in getgrf!   ( 2)\n");
  EXPECT_EQ(stdout_of([&] { getgrf(&a, &e, &o, &s, "W"); }), " <<<< Warning 2: Incorrect parameter in getgrf!   (W)\n");
  EXPECT_FLOAT_EQ(a, -1.0f);
  c->level = 1;
}

TEST_F(Queries, VersionAndDisplay) {
  // No plot is started here, so these queries have to answer without one.
  EXPECT_FLOAT_EQ(getver(), 11.5f);
  EXPECT_EQ(getplv(), 2);
  EXPECT_STREQ(getdsp(), "WIND");
}

}  // namespace
}  // namespace vk
