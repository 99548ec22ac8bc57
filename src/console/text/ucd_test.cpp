/*
 * Checks ucd::space and ucd::digit at boundaries: spaces outside ASCII, and characters left out
 * because they are ASCII, zero-width or format characters. For digits it covers the ends of runs,
 * the code points just past them, and digit-like symbols that are not decimal digits.
 */
#include "console/text/ucd.h"

#include <gtest/gtest.h>

namespace {

TEST(Ucd, Spaces) {
  for (const char32_t cp :
       {0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000}) {
    EXPECT_TRUE(ucd::space(cp)) << std::hex << static_cast<unsigned>(cp);
  }
  // ASCII is the reader's own business; zero-width and format characters are not spaces.
  for (const char32_t cp : {0x20, 0x09, 0x1C, 0x84, 0x180E, 0x200B, 0x2060, 0xFEFF, 0x3001}) {
    EXPECT_FALSE(ucd::space(cp)) << std::hex << static_cast<unsigned>(cp);
  }
}

// 0x1D7D7 and 0x1D7D8 sit side by side yet give 9 and 0, so each run needs its own start. 0x1FBFA
// and 0x10FFFF give -1 because their offset from the last start is 10 or more.
TEST(Ucd, Digits) {
  const struct {
    char32_t cp;
    int value;
  } cases[] = {
      {0x2F, -1},    {0x30, 0},      {0x39, 9},    {0x3A, -1},   {0xB2, -1},  // superscript two
      {0x660, 0},    {0x669, 9},     {0x966, 0},   {0x96F, 9},   {0xFF10, 0},
      {0xFF15, 5},   {0xFF19, 9},    {0xFF1A, -1}, {0xFF0E, -1}, {0x2460, -1},  // circled one
      {0x1D7CE, 0},  {0x1D7D7, 9},   {0x1D7D8, 0}, {0x1D7FF, 9}, {0x1FBF9, 9},
      {0x1FBFA, -1}, {0x10FFFF, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ucd::digit(c.cp), c.value) << std::hex << static_cast<unsigned>(c.cp);
}

}  // namespace
