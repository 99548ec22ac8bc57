#include "console/text/utf16.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/text/number.h"

namespace {

TEST(Utf16, ToUtf8) {
  const struct {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"", ""},
      {u"85", "85"},
      {u"\uff19\uff10.\uff15", "\uff19\uff10.\uff15"},
      {u"国际标准为", "国际标准为"},
      {u"\U0001d7d6\U0001d7ce", "\U0001d7d6\U0001d7ce"},  // a surrogate pair each
      {u"\U0010ffff", "\U0010ffff"},
      // unpaired surrogates keep their (invalid) three-byte form
      {std::u16string(1, 0xD800), "\xed\xa0\x80"},
      {std::u16string(1, 0xDFFF), "\xed\xbf\xbf"},
      {u"8" + std::u16string(1, 0xDC00) + u"0",
       "8\xed\xb0\x80"
       "0"},
      {std::u16string{0xD800, 0xD800, 0xDC00}, "\xed\xa0\x80\U00010000"},
      {std::u16string{0xDC00, 0xD800}, "\xed\xb0\x80\xed\xa0\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16::to_utf8(c.in), c.out);
}

TEST(Utf16, UnpairedSurrogateMakesTheAnswerInvalid) {
  EXPECT_EQ(num::parse(utf16::to_utf8(u"\uff18\uff10")), std::optional<double>(80));
  EXPECT_FALSE(num::parse(utf16::to_utf8(u"8" + std::u16string(1, 0xD83D) + u"0")));
  EXPECT_FALSE(num::parse(utf16::to_utf8(u"80" + std::u16string(1, 0xDE00))));
}

TEST(Utf16, FromUtf8RoundTrips) {
  for (const std::u16string_view s : {u"■■罩杯计算", u"\U0001d7ce 75.0A\n"}) {
    EXPECT_EQ(utf16::from_utf8(utf16::to_utf8(s)), s);
  }
}

TEST(Utf16, FromUtf8) {
  const struct {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"\U00010000", u"\xd800\xdc00"},  // the first that needs a pair
      {"\U0010ffff", u"\xdbff\xdfff"},
      {"\uffff", u"\uffff"},
      // each malformed byte is U+FFFD, and nothing of it leaks into the text
      {"a\xff"
       "b",
       u"a\ufffdb"},
      {"\xe4"
       "A",
       u"\ufffdA"},                             // cut-off lead byte
      {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},  // a surrogate's bytes
      {"\xf0\x9d\x9f", u"\ufffd\ufffd\ufffd"},  // cut off at the end
      {"\xc0\xb0"
       "5",
       u"\ufffd\ufffd"
       "5"},  // overlong
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf16::from_utf8(c.in), c.out) << testing::PrintToString(c.in);
  }
}

TEST(Utf16, LineAssemblyAcrossReads) {
  std::u16string line;
  for (const std::u16string_view chunk : {u"８", u"５", u"\r"}) {
    line += chunk;
    EXPECT_FALSE(utf16::complete(line));
  }
  line += u"\n";
  EXPECT_TRUE(utf16::complete(line));
  EXPECT_EQ(line, u"８５");

  std::u16string bare = u"y\n";
  EXPECT_TRUE(utf16::complete(bare));
  EXPECT_EQ(bare, u"y");
  std::u16string empty = u"\r\n";
  EXPECT_TRUE(utf16::complete(empty));
  EXPECT_EQ(empty, u"");
}

TEST(Utf16, CtrlZStartsTheEndOfInput) {
  EXPECT_TRUE(utf16::ctrlz(u"\x1a"));
  EXPECT_TRUE(
      utf16::ctrlz(u"\x1a"
                   u"85"));
  EXPECT_FALSE(utf16::ctrlz(u"85\x1a"));
  EXPECT_FALSE(utf16::ctrlz(u""));
  EXPECT_FALSE(utf16::ctrlz(u"y"));
}

}  // namespace
