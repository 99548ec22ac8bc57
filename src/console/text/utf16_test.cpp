#include "console/text/utf16.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/text/number.h"
#include "console/text/utf8.h"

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
      // a surrogate without its other half is U+FFFD, alone, among other
      // text, doubled, or in the wrong order
      {std::u16string(1, 0xD800), "\ufffd"},
      {std::u16string(1, 0xDFFF), "\ufffd"},
      {u"8" + std::u16string(1, 0xDC00) + u"0", "8\ufffd0"},
      {std::u16string{0xD800, 0xD800, 0xDC00}, "\ufffd\U00010000"},
      {std::u16string{0xDC00, 0xD800}, "\ufffd\ufffd"},
      {std::u16string{0xD83D, u'x', 0xDE00}, "\ufffdx\ufffd"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16::to_utf8(c.in), c.out);
}

// A view that ends between the two halves of a pair has only the first: the
// unit after the view is not the text's, though it is there in memory.
TEST(Utf16, ViewEndingInsideAPairStopsAtItsEnd) {
  const std::u16string pair = u"\U00010000";
  ASSERT_EQ(pair.size(), 2U);
  EXPECT_EQ(utf16::to_utf8(std::u16string_view(pair.data(), 1)), "\ufffd");
  EXPECT_EQ(utf16::to_utf8(std::u16string_view(u"7\xd800\xdc00", 2)), "7\ufffd");
  EXPECT_EQ(utf16::to_utf8(std::u16string_view(pair).substr(1)), "\ufffd");
}

TEST(Utf16, ToUtf8IsAlwaysWellFormed) {
  for (const std::u16string& s : {std::u16string(1, 0xD800), std::u16string{0xDBFF, 0xDBFF},
                                  std::u16string{u'8', 0xDFFF, u'5'}}) {
    const std::string bytes = utf16::to_utf8(s);
    for (std::size_t i = 0; i < bytes.size();) {
      char32_t cp = 0;
      ASSERT_TRUE(utf8::next(bytes, i, cp)) << testing::PrintToString(bytes);
    }
  }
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
