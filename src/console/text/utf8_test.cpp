#include "console/text/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace {

TEST(Utf8, DecodesWellFormedSequences) {
  const struct {
    std::string_view bytes;
    char32_t cp;
  } cases[] = {
      {"\x00", 0x0},  // NUL is a character like any other here
      {"A", 0x41},
      {"\x7f", 0x7F},
      {"\xc2\x80", 0x80},
      {"\xc2\xa0", 0xA0},
      {"\xdf\xbf", 0x7FF},
      {"\xe0\xa0\x80", 0x800},
      {"\xed\x9f\xbf", 0xD7FF},
      {"\xee\x80\x80", 0xE000},
      {"\xef\xbc\x90", 0xFF10},
      {"\xef\xbf\xbf", 0xFFFF},
      {"\xf0\x90\x80\x80", 0x10000},
      {"\xf0\x9d\x9f\x8e", 0x1D7CE},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF},
  };
  for (const auto& c : cases) {
    const std::string_view s = c.bytes.empty() ? std::string_view("\0", 1) : c.bytes;
    std::size_t i = 0;
    char32_t cp = 0xFFFFFFFF;
    ASSERT_TRUE(utf8::next(s, i, cp)) << std::hex << static_cast<unsigned>(c.cp);
    EXPECT_EQ(cp, c.cp);
    EXPECT_EQ(i, s.size());
  }
}

TEST(Utf8, RejectsMalformedSequences) {
  const std::string_view cases[] = {
      "\x80",              // continuation byte first
      "\xbf",              //
      "\xc0\x80",          // overlong NUL
      "\xc1\xbf",          // overlong 7F
      "\xe0\x9f\xbf",      // overlong 7FF
      "\xf0\x8f\xbf\xbf",  // overlong FFFF
      "\xed\xa0\x80",      // surrogate D800
      "\xed\xbf\xbf",      // surrogate DFFF
      "\xf4\x90\x80\x80",  // past 10FFFF
      "\xf5\x80\x80\x80",  //
      "\xff",              //
      "\xfe",              //
      "\xc2",              // cut off
      "\xef\xbc",          //
      "\xf0\x9d\x9f",      //
      "\xc2\x41",          // continuation missing
      "\xe0\xa0\xc0",      //
  };
  for (const std::string_view s : cases) {
    std::size_t i = 0;
    char32_t cp = 0x2A;
    EXPECT_FALSE(utf8::next(s, i, cp)) << testing::PrintToString(std::string(s));
    EXPECT_EQ(i, 0u);
    EXPECT_EQ(cp, 0x2Au);
  }
}

TEST(Utf8, StopsAtTheEndOfTheView) {
  // Whole sequences in the buffer, cut off by the view: no byte past its end
  // may count (AddressSanitizer sees a read past the heap copy).
  for (const std::string whole : {"\xc2\xa0", "\xef\xbc\x90", "\xf0\x9d\x9f\x8e"}) {
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
      const auto bytes = std::make_unique<char[]>(cut);
      std::copy_n(whole.data(), cut, bytes.get());
      std::size_t i = 0;
      char32_t cp = 0;
      EXPECT_FALSE(utf8::next(std::string_view(bytes.get(), cut), i, cp));
      const std::string_view inside(whole.data(), cut);
      EXPECT_FALSE(utf8::next(inside, i, cp)) << cut;
    }
  }
}

TEST(Utf8, EveryScalarValueRoundTrips) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp == 0xD800) cp = 0xE000;
    std::string s;
    utf8::append(s, cp);
    std::size_t i = 0;
    char32_t back = 0;
    ASSERT_TRUE(utf8::next(s, i, back)) << std::hex << static_cast<unsigned>(cp);
    ASSERT_EQ(back, cp);
    ASSERT_EQ(i, s.size());
  }
}

}  // namespace
