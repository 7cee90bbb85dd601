// Keyword, range and date checks, and the string and number helpers.
#include <string>

#include "core/checks.h"
#include "core/strutil.h"
#include "support/fresh_context.h"

namespace vk {
namespace {

using test::stdout_of;

// The expected warning lines end in "in chk!", the name given to qqgetctx in SetUp, so a change of
// that name changes every expected text of these tests.
class Checks : public test::FreshContext {
 protected:
  PlotContext* c = nullptr;
  void SetUp() override {
    FreshContext::SetUp();
    c = qqgetctx(0, 3, "chk");
  }
};

// The list is read as entries of four characters joined by "+", and the result is the entry's
// position from 1, or 0 for none. Case is ignored and a key counts by its first four characters,
// filled up with blanks: "off mode" becomes "OFF " and matches, while "OFFSET" becomes "OFFS" and
// does not.
TEST_F(Checks, KeywordMatching) {
  struct Case {
    const char* list;
    int n;
    const char* key;
    int want;
  } cases[] = {
      {"OFF +ON  ", 2, "On", 2},        {"OFF +ON  ", 2, "off mode", 1}, {"OFF +ON  ", 2, "OFFSET", 0},
      {"CONS+FILE+APPE", 3, "console", 1}, {"cons+file", 2, "FILE", 2},
      {"2   +3   +4   ", 3, "4", 3},     {"OFF +ON  ", 2, "O", 0},
      {"OFF +ON  ", 2, "", 0},           {"A   +B   ", 1, "B", 0},  // only n entries are read
  };
  for (auto& cs : cases) {
    int got = -1;
    std::string out = stdout_of([&] { got = qqkeyidx(c, cs.list, cs.n, cs.key); });
    EXPECT_EQ(got, cs.want) << cs.key;
    // A key that matches must print nothing; one that does not is echoed as it was passed, so the
    // empty key gives "()".
    const std::string want =
        cs.want == 0 ? std::string(" <<<< Warning 2: Incorrect parameter in chk!   (") + cs.key + ")\n" : "";
    EXPECT_EQ(out, want);
  }
}

TEST_F(Checks, RangeAndDate) {
  // Both limits belong to the range: 3 passes in 1..3 and 4 fails. An upper limit below the lower
  // one means no upper limit, so with 1 and 0 the value 5 passes and 0 still fails. The result is
  // 1 for a refused value.
  struct Rng {
    int v, lo, hi, fail;
  } rng[] = {{5, 1, 0, 0}, {0, 1, 0, 1}, {3, 1, 3, 0}, {4, 1, 3, 1}, {-1, 0, 10, 1}};
  for (auto& r : rng) {
    std::string out = stdout_of([&] { EXPECT_EQ(qqchkrng(c, r.v, r.lo, r.hi), r.fail) << r.v; });
    if (r.fail) {
      EXPECT_EQ(out, " <<<< Warning 2: Incorrect parameter in chk!   ( " + std::to_string(r.v) + ")\n");
    }
  }
  // The warning names the part of the date that is wrong: 13 for the month, 999 for the year. With
  // both day and year wrong, as in 30.2.999, the day is the one reported.
  struct Dat {
    int d, m, y, reported;  // 0 = passes
  } dates[] = {{29, 2, 1900, 29}, {29, 2, 2000, 0}, {31, 4, 2020, 0}, {15, 13, 2020, 13},
               {30, 2, 999, 30},  {1, 1, 999, 999}, {0, 5, 2020, 0 - 0}, {28, 2, 2021, 0}};
  for (auto& d : dates) {
    int got = 0;
    std::string out = stdout_of([&] { got = qqchkdat(c, d.d, d.m, d.y); });
    // A day of 0 is refused and also reported as 0, which the table uses for a pass, so it needs
    // its own condition.
    const bool should_fail = d.reported != 0 || d.d == 0;
    EXPECT_EQ(got, should_fail ? 1 : 0) << d.d << "." << d.m << "." << d.y;
    if (should_fail) {
      EXPECT_EQ(out, " <<<< Warning 2: Incorrect parameter in chk!   ( " + std::to_string(d.reported) + ")\n");
    }
  }
}

// The bounds count characters without the closing zero, and the results are the length after the
// call. For qqstrcat the bound holds for the whole string: "abc" plus "de" with 4 gives "abcd".
TEST(StringHelpers, CopyAppendTrim) {
  char buf[16];
  EXPECT_EQ(qqstrcpy(buf, "CONSOLE", 4), 4);
  EXPECT_STREQ(buf, "CONS");
  EXPECT_EQ(qqstrcpy(buf, "X", 0), 0);
  EXPECT_STREQ(buf, "");
  qqstrcpy(buf, "abc", 15);
  EXPECT_EQ(qqstrcat(buf, "de", 4), 4);
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(qqstrcat(buf, "zz", 3), 4);  // already over the bound: unchanged
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(qqtrmlen("ab  "), 2);
  // Only blanks are trimmed; a tab counts as text.
  EXPECT_EQ(qqtrmlen("ab\t"), 3);
  EXPECT_EQ(qqtrmlen("   "), 0);
  // The brace follows "z" in ASCII, so it shows that the letter range ends where it should.
  char up[] = "aBz{9";
  upstr(up);
  EXPECT_STREQ(up, "ABZ{9");
}

// The width is a minimum, so 123 in width 2 stays whole. Fill 1 puts zeros in front of the sign
// too, hence "00-5". INT32_MIN is here because its positive value does not fit an int.
TEST(StringHelpers, Integers) {
  char buf[32];
  struct Case {
    int v, width, fill;
    const char* want;
  } cases[] = {{0, 3, 1, "000"},       {-42, 0, 0, "-42"},  {-5, 4, 1, "00-5"},
               {7, 3, 0, "  7"},       {INT32_MIN, 0, 0, "-2147483648"}, {123, 2, 0, "123"}};
  for (auto& cs : cases) {
    qqintstr(cs.v, buf, sizeof buf, cs.width, cs.fill);
    EXPECT_STREQ(buf, cs.want) << cs.v;
  }
  EXPECT_EQ(qqintstr(123456, buf, 4, 0, 0), 3);  // bounded by the buffer
  char dest[32] = "";
  qqaddint(dest, 12, 31);
  EXPECT_STREQ(dest, "12");
  qqstrcpy(dest, " <<<< Warning", 31);
  // A blank goes before the number only when the string already holds text.
  qqaddint(dest, 3, 31);
  EXPECT_STREQ(dest, " <<<< Warning 3");
}

// Zero decimals keep the point ("13."), -1 drops it, and 12.5 rounds up to 13. A negative value
// that rounds to zero loses its sign when no width is given but keeps it in width 7.
TEST(StringHelpers, Floats) {
  char buf[64];
  struct Case {
    float v;
    int dec, width;
    const char* want;
  } cases[] = {
      {3.14159f, 2, 0, "3.14"},   {0.05f, 3, 0, "0.050"},   {12.5f, 0, 0, "13."},
      {12.5f, -1, 0, "13"},       {7.0f, 2, 8, "    7.00"}, {-0.0004f, 3, 0, "0.000"},
      {-0.0004f, 3, 7, " -0.000"}, {-0.001f, 2, 0, "0.00"},  {-2.5f, 1, 0, "-2.5"},
      {0.0f, 0, 0, "0."},         {1234.5678f, 2, 0, "1234.57"},
  };
  for (auto& cs : cases) {
    qqfltstr(cs.v, cs.dec, buf, sizeof buf, cs.width);
    EXPECT_STREQ(buf, cs.want) << cs.v << " " << cs.dec << " " << cs.width;
  }
  char dest[32] = "x";
  qqaddflt(dest, 1.5f, 1, 31);
  EXPECT_STREQ(dest, "x 1.5");
}

// Words are parted by blanks or tabs and counted from 1; a number outside the text gives 0.
// Characters that are not digits are passed over, so "12a3" reads as 123.
TEST(StringHelpers, WordsAndRotation) {
  const char* text = "10 -20\t+30";
  EXPECT_EQ(qqwrdint(text, 1), 10);
  EXPECT_EQ(qqwrdint(text, 2), -20);
  EXPECT_EQ(qqwrdint(text, 3), 30);
  EXPECT_EQ(qqwrdint(text, 4), 0);
  EXPECT_EQ(qqwrdint(text, 0), 0);
  EXPECT_EQ(qqwrdint("12a3", 1), 123);
  float x[] = {1, 0}, y[] = {0, 2};
  // The factors are the sine and then the cosine. The points are turned in place,
  // counter-clockwise: (1, 0) goes to (0, 1) and (0, 2) to (-2, 0).
  qqrotxy(x, y, 2, 1.0f, 0.0f);  // 90 degrees
  EXPECT_NEAR(x[0], 0, 1e-6);
  EXPECT_NEAR(y[0], 1, 1e-6);
  EXPECT_NEAR(x[1], -2, 1e-6);
  EXPECT_NEAR(y[1], 0, 1e-6);
}

}  // namespace
}  // namespace vk
