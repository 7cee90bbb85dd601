// The widget toolkit without forms: text coding and verification masks,
// list strings, the keyword lookup and the options; the table's growth and
// the release of the state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "forms_support.h"
#include "widget/programs.h"
#include "widget/text_coding.h"

namespace vk::test {
namespace {

using FormsText = Forms;

// A refused conversion comes back as the text <refused>, so a failing comparison prints a readable
// value and an empty result is not dereferenced.
std::u16string wide(int coding, const char* bytes) {
  auto w = qqwgwide(coding, bytes, nullptr);
  return w ? *w : u"<refused>";
}

std::string narrow(int coding, const std::u16string& text) {
  auto b = qqwgnarr(coding, text, nullptr);
  return b ? *b : "<refused>";
}

// Bytes without a character of their own do not make a decoding fail: \x98 under kCodingRuss
// passes through as U+0098, while \xAE under kCodingGree becomes a blank.
TEST_F(FormsText, CodingsDecodeTheirBytes) {
  struct Case {
    int coding;
    const char* bytes;
    std::u16string text;
  } cases[] = {
      {kCodingAnsi, "\xE4x", u"\u00E4x"},
      {kCodingUtf8, "\xC3\xA4", u"\u00E4"},
      {kCodingUtf8, "\xE2\x82\xAC", u"\u20AC"},
      {kCodingUtf8, "\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
      {kCodingRuss, "\xC0", u"\u0410"},
      {kCodingRuss, "\x98", u"\u0098"},
      {kCodingGree, "\xE1", u"\u03B1"},
      {kCodingGree, "\xA4\xA5\xAA", u"\u20AC\u20AF\u037A"},
      {kCodingGree, "\xAE", u" "},
  };
  for (const Case& c : cases) EXPECT_EQ(wide(c.coding, c.bytes), c.text) << c.bytes;
}

// A character the target coding lacks is replaced by a blank and the call still succeeds, so the
// Greek letter under kCodingRuss gives " " and not <refused>.
TEST_F(FormsText, CodingsEncodeBack) {
  struct Case {
    int coding;
    std::u16string text;
    const char* bytes;
  } cases[] = {
      {kCodingUtf8, u"\u20AC", "\xE2\x82\xAC"},
      {kCodingUtf8, u"a\u00E4", "a\xC3\xA4"},
      {kCodingUtf8, u"\U0001F600", "\xF0\x9F\x98\x80"},
      {kCodingRuss, u"\u0410", "\xC0"},
      {kCodingRuss, u"\u03B1", " "},  // not in code page 1251
      {kCodingGree, u"\u03B1", "\xE1"},
      {kCodingAnsi, u"\u00E4", "\xE4"},
  };
  for (const Case& c : cases) EXPECT_EQ(narrow(c.coding, c.text), c.bytes);
}

TEST_F(FormsText, BadUtf8IsRefusedWithItsBox) {
  // In order: a lead byte with nothing after it, a continuation byte with no lead, a five-byte
  // form that UTF-8 does not allow, and a three-byte sequence cut short after two.
  for (const char* bad : {"\xC3", "\x80", "\xF8\x80\x80\x80\x80", "\xE2\x82"}) {
    boxes().clear();
    EXPECT_FALSE(qqwgwide(kCodingUtf8, bad, nullptr)) << bad;
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "wgini: >>>> Syntax error in UTF string!");
  }
}

TEST_F(FormsText, MasksAllowTheirCharacters) {
  struct Case {
    const char* mask;
    const char* text;
    // 0 means that the mask accepts the text, 1 that it refuses it. An empty text passes even
    // INTE, and DLOA takes the exponent letter D but not E.
    int result;
  } cases[] = {
      {"NONE", "any thing!", 0}, {"INTE", "-15", 0},   {"INTE", "1.5", 1},         {"FLOA", "+1.5", 0},
      {"DLOA", "1.5D3", 0},      {"DLOA", "1.5E3", 1}, {"EFLO", "-1.5e+3", 0},     {"DIGI", "-1", 1},
      {"ALPH", "ab C", 0},       {"ALPH", "a1", 1},    {"NALP", "a1 B", 0},        {"EMAI", "a.b-c@d.e", 0},
      {"TIME", "12:30", 0},      {"DATE", "1.2/3", 0}, {"PHON", "0 12-3/4", 0},    {"HEXA", "0xFF", 0},
      {"HEXA", "0x1e", 0},       {"HEXA", "0xg", 1},   {"OCT ", "0o17", 0},        {"OCT ", "8", 1},
      {"INTE", "", 0},
  };
  for (const Case& c : cases) {
    // The lookup counts keywords from 1 and gives 0 for an unknown one, while masks count from 0.
    // A misspelt mask therefore becomes -1 and stops at the assertion below.
    const int mask = qqwgkey(kMaskKeys, 14, c.mask, "test") - 1;
    ASSERT_GE(mask, 0) << c.mask;
    EXPECT_EQ(qqwgverify(mask, *qqwgwide(kCodingAnsi, c.text, nullptr)), c.result) << c.mask << " " << c.text;
  }
}

TEST_F(FormsText, KeywordLookup) {
  EXPECT_EQ(qqwgkey("VERT+HORI+FORM", 3, "hori", "wgini"), 2);
  // Case is ignored and the first four characters decide, so "Formular" finds FORM at position 3.
  // "VE" is too short to match VERT and gives 0 with a box.
  EXPECT_EQ(qqwgkey("VERT+HORI+FORM", 3, "Formular", "wgini"), 3);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(qqwgkey("VERT+HORI+FORM", 3, "VE", "wgini"), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "wgini: >>>> Not allowed parameter VE!");
}

TEST_F(FormsText, ListStrings) {
  EXPECT_EQ(itmcnt("A|B|C"), 3);
  EXPECT_EQ(itmcnt(""), 1);
  char list[32] = "";
  // An empty list gets no separator before its first item, and trailing blanks are dropped before
  // appending: "A  " plus "B" gives "A|B".
  itmcat(list, "B");
  EXPECT_STREQ(list, "B");
  std::strcpy(list, "A  ");
  itmcat(list, "B");
  EXPECT_STREQ(list, "A|B");

  char small[4] = "AB";
  // The size counts the terminating zero: "AB", the separator and the zero fill all 4 bytes, so
  // "CD" is left out and the box appears.
  itmncat(small, 4, "CD");
  EXPECT_STREQ(small, "AB|");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "itmncat: >>>> Not enough space in first parameter!");

  // Items count from 1 and the caller frees the returned string. An empty item is an empty string;
  // null is returned for an index past the last item.
  char* item = itmstr("A||C", 2);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item, "");
  std::free(item);
  item = itmstr("A||C", 3);
  EXPECT_STREQ(item, "C");
  std::free(item);
  EXPECT_EQ(itmstr("A||C", 4), nullptr);
  EXPECT_EQ(boxes().back(), "itmstr: >>>> Not allowed index!");

  swgmix(":", "SEP");
  EXPECT_EQ(itmcnt("A:B"), 2);
  EXPECT_EQ(itmcnt("A|B"), 1);
}

TEST_F(FormsText, OptionsAndTheirRefusals) {
  swgopt("cent", "POSITION");
  EXPECT_EQ(state()->centre_opt, 1);
  // An explicit position cancels the centring chosen before it, so the order of these calls
  // matters.
  swgpos(10, 20);
  EXPECT_EQ(state()->centre_opt, 0);
  swgopt("cent", "pos");
  EXPECT_EQ(boxes().back(), "swgopt: >>>> Not allowed parameter pos!");

  swgwth(0);
  // Both 0 and -101 leave the width at 20, while -100 is still accepted.
  swgwth(-101);
  EXPECT_EQ(state()->default_width, 20);
  swgwth(-100);
  EXPECT_EQ(state()->default_width, -100);

  // A component slightly above 1 is tolerated and stored as full intensity, with red in the lowest
  // byte; 1.1 is refused with a box.
  swgclr(1.00001f, 0.0f, 0.0f, "BACK");
  EXPECT_EQ(state()->colours[0], 0x0000FFu);
  EXPECT_EQ(state()->colour_set[0], 1);
  const std::size_t said = boxes().size();
  swgclr(1.1f, 0.0f, 0.0f, "BACK");
  EXPECT_EQ(boxes().size(), said + 1);
  // RESE clears the flag of the BACK colour even with components far out of range.
  swgclr(7.0f, 7.0f, 7.0f, "RESE");
  EXPECT_EQ(state()->colour_set[0], 0);

  swgtyp("GRID", "BOXES");
  EXPECT_EQ(state()->box_type, 2);
  swgtyp("NORE", "MAIN");
  EXPECT_EQ(state()->main_resize, 1);
  swgjus("RIGH", "LABE");
  EXPECT_EQ(state()->label_just, 2);
  swgpop("NOHE");
  EXPECT_EQ(state()->menu_help, 0);
  swgopt("PBAR", "NOSM");
  swgopt("LABE", "PBAR");
  EXPECT_EQ(state()->pbar_label, 1);

  swghlp("one|two");
  EXPECT_EQ(state()->help_text, u"one\ntwo");
}

TEST_F(FormsText, MarginIndexOutsideTheFourIsRefused) {
  swgoff(5, 3);
  EXPECT_EQ(state()->margins[3], 5);
  for (int bad : {-1, 4, 1000}) {
    boxes().clear();
    swgoff(9, bad);
    EXPECT_EQ(boxes().size(), 1u) << bad;
  }
  // A value of 9 in the array would show that a refused index had still written to one of the four
  // margins.
  for (int m : state()->margins) EXPECT_NE(m, 9);
}

TEST_F(FormsText, StateIsFreedWithTheContextUnlessAFormRuns) {
  swgtit("kept");
  PlotContext* ctx = qqcurctx();
  ASSERT_NE(ctx->widget_state, nullptr);
  // A level other than 0 marks a form as running, and qqwgfree then keeps the state. It has to
  // return to 0 before the state can be released.
  ctx->widget_state->level = 1;
  qqwgfree(ctx);
  EXPECT_NE(ctx->widget_state, nullptr);
  ctx->widget_state->level = 0;
  qqwgfree(ctx);
  EXPECT_EQ(ctx->widget_state, nullptr);
}

TEST_F(FormsText, CommandLinesSplitIntoWords) {
  using V = std::vector<std::string>;
  EXPECT_EQ(split_command_line("prog  -a \"b c\" d"), (V{"prog", "-a", "b c", "d"}));
  // Quotes inside a word are removed and join their contents to it, so x"y z"w is one word, "xy
  // zw".
  EXPECT_EQ(split_command_line("x\"y z\"w"), (V{"xy zw"}));
  // Shell characters have no special meaning here: the semicolon stays attached to its word and
  // $(pwd) is plain text.
  EXPECT_EQ(split_command_line("echo a; rm -rf $(pwd)"), (V{"echo", "a;", "rm", "-rf", "$(pwd)"}));
  // An empty pair of quotes yields no word, where a shell would pass an empty argument.
  EXPECT_EQ(split_command_line("\"\""), V{});
}

}  // namespace
}  // namespace vk::test
