// Contexts, levels, prologues, delglb and the device keyword table.
#include <string>

#include "core/messages.h"
#include "device/devtable.h"
#include "support/fresh_context.h"

namespace vk {
namespace {

using test::stdout_of;

class Context : public test::FreshContext {};

// The context is made by the first metafl call; qqcurctx only hands out the current one and gives
// null when there is none.
TEST_F(Context, NewContextValues) {
  PlotContext* c = nullptr;
  stdout_of([&] { metafl("PDF"); });
  c = qqcurctx();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->level, 0);
  EXPECT_FLOAT_EQ(c->page_size_x, 2969.0f);
  EXPECT_FLOAT_EQ(c->page_size_y, 2099.0f);
  EXPECT_STREQ(c->page_name, "DA4L");
  EXPECT_EQ(c->screen_mode, 4);
  // Unit 6 is standard output, where warnings go until another unit is chosen.
  EXPECT_EQ(c->message_unit, 6);
  EXPECT_EQ(c->warnings_on, 1);
  EXPECT_EQ(c->protocol_mode, 0);
  EXPECT_EQ(c->tiff_resolution, 100);
  EXPECT_EQ(c->bmp_resolution, 2500);
  EXPECT_EQ(c->file_number_digits, 4);
  EXPECT_EQ(c->first_background_mode, -1);
  EXPECT_EQ(c->device_number, 511);  // the first call's setting is kept
}

// metafl is allowed at level 0 only and getuni from level 1 up, so at each level of the loop
// exactly one of them warns, with the level it found.
TEST_F(Context, WrongLevels) {
  // Level-bound routines refuse outside their levels and name themselves.
  for (int level = 0; level <= 3; ++level) {
    // Each routine enters its own name before it checks, which is why "setup" shows in neither
    // warning.
    PlotContext* c = qqgetctx(0, 3, "setup");
    // The level is written straight into the context, so no plot has to be opened to reach levels
    // 1 to 3.
    c->level = level;
    std::string out = stdout_of([] { metafl("PNG"); });
    if (level == 0)
      EXPECT_EQ(out, "");
    else
      EXPECT_EQ(out, " <<<< Warning 3: Incorrect level in metafl!   ( " + std::to_string(level) + ")\n");
    out = stdout_of([] { (void)getuni(); });
    if (level >= 1)
      EXPECT_EQ(out, "");
    else
      EXPECT_EQ(out, " <<<< Warning 3: Incorrect level in getuni!   ( 0)\n");
    c->level = 0;
  }
}

// Unit 0 normally silences all messages, but a level warning raised at level 0 still reaches
// standard output.
TEST_F(Context, LevelWarningAtLevelZeroIgnoresUnitZero) {
  PlotContext* c = qqgetctx(0, 0, "t");
  // unit is itself called at level 0 here; what it prints is caught and dropped, and its setting
  // holds all the same.
  stdout_of([] { unit(0); });
  EXPECT_EQ(c->message_unit, 0);
  EXPECT_EQ(stdout_of([] { (void)getuni(); }), " <<<< Warning 3: Incorrect level in getuni!   ( 0)\n");
}

// Unlike metafl, which refuses at a wrong level, errmod warns and then still stores the setting; 2
// is the protocol mode for FILE.
TEST_F(Context, AnyLevelSettingWarnsAndActs) {
  std::string out = stdout_of([] { errmod("PROT", "FILE"); });
  EXPECT_EQ(out, " <<<< Warning 3: Incorrect level in errmod!   ( 0)\n");
  EXPECT_EQ(qqcurctx()->protocol_mode, 2);
}

TEST_F(Context, DelglbOnlyAtLevelZero) {
  metafl("SVG");
  PlotContext* c = qqcurctx();
  c->level = 1;
  delglb();
  // A refused delglb must leave the very same context in place, so the pointers are compared.
  // After the call at level 0 the old pointer must not be used again.
  EXPECT_EQ(qqcurctx(), c);
  c->level = 0;
  delglb();
  EXPECT_EQ(qqcurctx(), nullptr);
  metafl("GIF");  // a fresh context, earlier settings gone
  EXPECT_EQ(qqcurctx()->device_number, 607);
  EXPECT_EQ(qqcurctx()->warning_count, 0);
}

// Case is ignored and four characters count, so "PostScript" is stored as "POST". Several keywords
// may share a number: MET1, MET5, CONS and XWND all give 80, and XWIN gives the same 72 as XWI1,
// while XWI8 gives 79.
TEST_F(Context, DeviceKeywords) {
  struct Case {
    const char* key;
    int number;
    const char* stored;
  } cases[] = {
      {"ps", 504, "PS"},       {"PostScript", 501, "POST"}, {"MET5", 80, "MET5"}, {"met1", 80, "MET1"},
      {"CONS", 80, "CONS"},    {"XWND", 80, "XWND"},        {"XWIN", 72, "XWIN"}, {"XWI1", 72, "XWI1"},
      {"xwi8", 79, "XWI8"},    {"GL", 81, "GL"},            {"png", 604, "PNG"},  {"HPA1", 405, "HPA1"},
      {"IMAG", 602, "IMAG"},   {"java", 701, "JAVA"},       {"SVG", 801, "SVG"},  {"EPS", 503, "EPS"},
  };
  for (auto& cs : cases) {
    EXPECT_EQ(stdout_of([&] { metafl(cs.key); }), "") << cs.key;
    EXPECT_EQ(qqcurctx()->device_number, cs.number) << cs.key;
    EXPECT_STREQ(qqcurctx()->device_keyword, cs.stored) << cs.key;
    EXPECT_EQ(qqcurctx()->fine_solid_fill, 0) << cs.key;
  }
  // EPS sets a known number, 503, so that each refused keyword below can be seen to change
  // nothing.
  metafl("EPS");
  // These are digits just outside the range, a letter in place of the digit, a key that is too
  // short and an unknown format.
  for (const char* bad : {"MET0", "METX", "XWI9", "P", "JPEG"}) {
    // The warning, then the keywords that name a device.
    const std::string said = stdout_of([&] { metafl(bad); });
    // Searching backwards from position 0 can match only at the start, so this is a test of the
    // prefix.
    EXPECT_EQ(said.rfind(std::string(" <<<< Warning 2: Incorrect parameter in metafl!   (") + bad +
                             ")\n       Valid keywords: GKSV CGM ",
                         0),
              0u)
        << said;
    // The leading blank keeps a keyword from being found inside a longer one, and the line end
    // after GL shows that it closes the list.
    for (const char* valid : {" PNG", " PDF", " SVG", " XWIN", " GL\n"})
      EXPECT_NE(said.find(valid), std::string::npos) << said;
    EXPECT_EQ(qqcurctx()->device_number, 503) << "unchanged after " << bad;
  }
  // Every format of the table has its writer.
  for (const auto& c : {std::pair<const char*, int>{"wmf", 221}, {"EMF", 231}, {"IPE", 802}}) {
    EXPECT_EQ(stdout_of([&] { metafl(c.first); }), "") << c.first;
    EXPECT_EQ(qqcurctx()->device_number, c.second) << c.first;
  }
}

// Devices 603 and 80 give three blanks, not an empty string. The bound 7 leaves the last byte of
// the buffer for the closing zero.
TEST(DeviceTable, Extensions) {
  char buf[8];
  struct Case {
    int n;
    const char* ext;
    int ret;
  } cases[] = {{201, "met", 3}, {211, "cgm", 3}, {403, "hpg", 3}, {502, "psc", 3}, {503, "eps", 3},
               {504, "ps", 3},  {511, "pdf", 3}, {221, "wmf", 3}, {231, "emf", 3}, {601, "tif", 3},
               {602, "img", 3}, {603, "   ", 3}, {604, "png", 3}, {607, "gif", 3}, {701, "java", 4},
               {801, "svg", 3}, {802, "ipe", 3}, {80, "   ", 3}};
  for (auto& cs : cases) {
    EXPECT_EQ(qqdevext(cs.n, buf, 7), cs.ret) << cs.n;
    EXPECT_STREQ(buf, cs.ext) << cs.n;
  }
  // A device added to the table or taken out needs this count changed as well.
  EXPECT_EQ(kDeviceCount, 36);
}

}  // namespace
}  // namespace vk
