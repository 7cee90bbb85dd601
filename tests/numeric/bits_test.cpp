// Bit fields, numbers as texts and their lengths, UTF-8 conversions.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "support/fresh_context.h"

namespace vk::test {
namespace {

using Conversions = FreshContext;

// Bit positions count from the most significant bit, which is 0. The nbits bits of value that
// start at inpos are moved to outpos and combined with the bits already in out.
TEST_F(Conversions, BitFields) {
  struct Case {
    int nbits, value, inpos, out, outpos;
    std::uint32_t expect;
  };
  // Position 8 of 0x12345678 starts the byte 0x34: sent to position 0 it gives 0x34000000, to
  // position 24 it gives 0x34. A count of 0 passes the whole word, and 32 bits sent to position 31
  // keep just their first, the rest falling off the low end. The case with 0x100 shows that bits
  // of out beside the field survive.
  for (const Case& c : {Case{8, 0x12345678, 8, 0, 0, 0x34000000u}, Case{8, 0x12345678, 8, 0, 24, 0x34u},
                        Case{0, 0x12345678, 0, 0, 0, 0x12345678u}, Case{32, -1, 0, 0, 31, 1u},
                        Case{4, 0x0F, 28, 0x100, 28, 0x10Fu}, Case{1, 1, 31, 0, 0, 0x80000000u},
                        // shift counts are taken modulo 32: 40 acts as 8
                        Case{8, 0x12345678, 40, 0, 32, 0x34000000u}})
    EXPECT_EQ(static_cast<std::uint32_t>(bitsi4(c.nbits, c.value, c.inpos, c.out, c.outpos)), c.expect)
        << c.nbits << " " << c.inpos << " " << c.outpos;
  // The 16-bit form counts the same way: position 4 of 0xABCD starts the digit B, and position 12
  // is the lowest digit.
  EXPECT_EQ(static_cast<std::uint16_t>(bitsi2(4, static_cast<short>(0xABCD), 4, 0, 12)), 0xB);
  EXPECT_EQ(static_cast<std::uint16_t>(bitsi2(16, static_cast<short>(0xABCD), 0, 0, 0)), 0xABCD);
  EXPECT_EQ(static_cast<std::uint16_t>(bitsi2(8, static_cast<short>(0xABCD), 8, 0x1, 8)), 0xCD | 0x1);
  EXPECT_EQ(static_cast<std::uint16_t>(bitsi2(-5, 0x7FFF, -3, 0, 99)), bitsi2(-5, 0x7FFF, -3, 0, 99) & 0xFFFF);
}

TEST_F(Conversions, NumberTexts) {
  struct Case {
    float x;
    int ndig;
    const char* text;
  };
  // Halves round away from zero, so 0.125 becomes 0.13 and -0.5 becomes -1. with no decimals. The
  // rounding of 9.96 carries into a new leading digit. A digit count of 0 keeps the decimal point,
  // -1 drops it.
  for (const Case& c : {Case{9.96f, 1, "10.0"}, Case{-5, -1, "-5"}, Case{123.4f, 0, "123."}, Case{0.125f, 2, "0.13"},
                        Case{-0.5f, 0, "-1."}, Case{1234567, 3, "1234567.000"}}) {
    char buf[100];
    // The fill makes a stray write visible: the terminator belongs at buf[len], so buf[len + 1]
    // must still be Z.
    std::memset(buf, 'Z', sizeof buf);
    const int len = fcha(c.x, c.ndig, buf);
    EXPECT_STREQ(buf, c.text);
    EXPECT_EQ(len, static_cast<int>(std::strlen(c.text)));
    EXPECT_EQ(buf[len + 1], 'Z');  // nothing written past the terminator
    EXPECT_EQ(flen(c.x, c.ndig), len) << c.text;
  }
  // A huge number stays within 80 characters.
  char big[100];
  std::memset(big, 'Z', sizeof big);
  // 3e38 has 39 digits before the point, far more than a float's precision.
  EXPECT_LE(fcha(3e38f, 5, big), 80);
  EXPECT_LE(std::strlen(big), 80u);
  EXPECT_EQ(flen(0, 0), 2);
  // An extreme digit count must not overflow the sum into a zero or negative length.
  EXPECT_GT(flen(1, INT_MAX), 0);

  // INT_MIN is the edge case, since its magnitude does not fit an int and a plain negation would
  // overflow.
  for (auto [n, text] : {std::pair{0, "0"}, {-5, "-5"}, {123456789, "123456789"}, {INT_MIN, "-2147483648"}}) {
    char buf[20];
    std::memset(buf, 'Z', sizeof buf);
    const int len = intcha(n, buf);
    EXPECT_STREQ(buf, text);
    EXPECT_EQ(buf[len + 1], 'Z');
    EXPECT_EQ(intlen(n), len);
  }
  freeptr(nullptr);
}

TEST_F(Conversions, Utf8BothWays) {
  int codes[8] = {};
  // The text holds sequences of one, two, three and four bytes. The two trailing blanks are not
  // counted among the codes.
  EXPECT_EQ(utfint("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80  ", codes, 8), 4);
  EXPECT_EQ(codes[0], 'a');
  EXPECT_EQ(codes[1], 0xE9);
  EXPECT_EQ(codes[2], 0x20AC);
  EXPECT_EQ(codes[3], 0x1F600);
  char text[16];
  EXPECT_EQ(intutf(codes, 4, text, sizeof text), 10);
  EXPECT_STREQ(text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // 0xC3 announces a second byte, but the bracket is no continuation byte.
  EXPECT_NE(stdout_of([&] { EXPECT_EQ(utfint("\xC3(", codes, 8), -1); }).find("Syntax error in UTF string"),
            std::string::npos);
  EXPECT_NE(stdout_of([&] { EXPECT_EQ(utfint("abc", codes, 2), -2); }).find("Not enough space in array"),
            std::string::npos);
  // Four UTF-8 bytes carry 21 bits, and 0x200000 is the first number that needs 22.
  const int huge[] = {0x200000};
  EXPECT_NE(stdout_of([&] { EXPECT_EQ(intutf(huge, 1, text, sizeof text), -1); })
                .find("Number too big for UTF8 conversion"),
            std::string::npos);
  const int four[] = {'a', 0xE9, 0x20AC, 0x1F600};  // 10 bytes and the terminator
  std::memset(text, 'Z', sizeof text);
  // The size passed must include the terminator: 10 bytes hold the text but not its end, so the
  // call refuses, and the byte just past that size stays Z.
  EXPECT_NE(stdout_of([&] { EXPECT_EQ(intutf(four, 4, text, 10), -1); }).find("Not enough space in string"),
            std::string::npos);
  EXPECT_EQ(text[10], 'Z');
}

}  // namespace
}  // namespace vk::test
