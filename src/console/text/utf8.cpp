/*
 * Decodes and encodes strict UTF-8. next reads the lead byte to get the sequence length, the least
 * value that length may carry and the payload bits. It checks that the whole sequence fits before
 * reading continuation bytes, then rejects overlong forms, surrogates and values past U+10FFFF.
 * append writes the shortest form.
 */
#include "console/text/utf8.h"

namespace utf8 {

bool next(std::string_view s, std::size_t& i, char32_t& cp) {
  // The cast keeps bytes from 0x80 up from turning negative through a signed char.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  // Requires i < s.size(); callers loop while that holds.
  const unsigned lead = byte(i);
  if (lead < 0x80) {
    cp = lead;
    ++i;
    return true;
  }
  std::size_t len = 0;
  char32_t min = 0, u = 0;
  // C0 and C1 are left out because two bytes led by them could only carry values below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, min = 0x80, u = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, min = 0x800, u = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    // F4 90 and above still exceed U+10FFFF; the range test after the loop catches them.
    len = 4, min = 0x10000, u = lead & 0x07;
  } else {
    return false;  // a continuation byte, C0, C1 or F5 to FF
  }
  // Written as a difference so that i + len cannot wrap.
  if (s.size() - i < len) return false;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned b = byte(i + k);
    if ((b & 0xC0) != 0x80) return false;
    u = (u << 6) | (b & 0x3F);
  }
  // For example E0 9F BF builds 0x7FF, below the minimum 0x800, and is rejected.
  if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
  cp = u;
  i += len;
  return true;
}

// No checks: a surrogate or a value past U+10FFFF would be written as it stands.
void append(std::string& s, char32_t cp) {
  const auto put = [&](char32_t b) { s.push_back(static_cast<char>(b)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

}  // namespace utf8
