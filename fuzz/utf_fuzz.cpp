// The UTF-8 decoder and the console's UTF-16 conversion on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/text/number.h"
#include "console/text/utf16.h"
#include "console/text/utf8.h"

namespace {

// What a well-formed sequence for cp must look like, by the standard's table.
bool scalar(char32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Whatever the decoder accepts is a scalar value whose one encoding is the
  // bytes it consumed.
  bool valid = true;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t at = i;
    char32_t cp = 0;
    if (!utf8::next(bytes, i, cp)) {
      if (i != at) std::abort();
      valid = false;
      ++i;
      continue;
    }
    std::string again;
    utf8::append(again, cp);
    if (!scalar(cp) || i <= at || bytes.substr(at, i - at) != again) std::abort();
  }

  // Well-formed UTF-8 goes to UTF-16 and back unchanged.
  const std::u16string wide = utf16::from_utf8(bytes);
  if (valid && utf16::to_utf8(wide) != bytes) std::abort();

  // Any UTF-16 converts; without unpaired surrogates it comes back unchanged,
  std::u16string units(size / 2, u'\0');
  for (std::size_t k = 0; k < units.size(); ++k) {
    units[k] = static_cast<char16_t>(data[2 * k] | (data[2 * k + 1] << 8));
  }
  const std::string narrow = utf16::to_utf8(units);
  bool paired = true;
  for (std::size_t k = 0; k < units.size(); ++k) {
    const char16_t u = units[k];
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units.size() && units[k + 1] >= 0xDC00 &&
        units[k + 1] <= 0xDFFF) {
      ++k;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      paired = false;
    }
  }
  if (paired && utf16::from_utf8(narrow) != units) std::abort();
  // and whatever it was, the UTF-8 is well-formed
  for (std::size_t i = 0; i < narrow.size();) {
    char32_t cp = 0;
    if (!utf8::next(narrow, i, cp)) std::abort();
  }
  if (!paired && num::parse(narrow)) std::abort();  // a lone surrogate never reads as a number
  return 0;
}
