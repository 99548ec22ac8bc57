/*
 * Converts between the console's UTF-16 and the program's UTF-8 one code point at a time, through
 * utf8::append and utf8::next, with U+FFFD for whatever does not decode. complete and ctrlz work
 * on the line buffer a read loop fills: one strips the line end once it arrives, the other spots
 * end of input.
 */
#include "console/text/utf16.h"

#include "console/text/utf8.h"

namespace utf16 {
namespace {

bool high(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool low(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string to_utf8(std::u16string_view text) {
  std::string out;
  // One unit gives at most three bytes, and a pair gives four bytes for its two units.
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // The i + 1 < size test keeps the low half inside the view, even when memory after it holds
    // one.
    if (high(cp) && i + 1 < text.size() && low(text[i + 1])) {
      // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (high(cp) || low(cp)) {
      cp = 0xFFFD;  // a surrogate without its other half
    }
    utf8::append(out, cp);
  }
  return out;
}

std::u16string from_utf8(std::string_view text) {
  std::u16string out;
  // Each byte yields at most one unit, and a four-byte sequence yields two.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0xFFFD;
    // On failure next leaves i and cp as they were, so cp stays U+FFFD and ++i skips exactly one
    // byte; each malformed byte thus gives its own U+FFFD.
    if (!utf8::next(text, i, cp)) ++i;
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

bool complete(std::u16string& line) {
  if (line.empty() || line.back() != u'\n') return false;
  line.pop_back();
  // Only one carriage return right before the line feed is removed.
  if (!line.empty() && line.back() == u'\r') line.pop_back();
  return true;
}

bool ctrlz(std::u16string_view line) { return !line.empty() && line.front() == u'\x1a'; }

}  // namespace utf16
