#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "console/text/number.h"

namespace num {

std::string format(double v) {
  if (std::isnan(v)) return "nan";  // whatever its sign
  // The shortest text that reads back as v, by to_chars: positional (at least
  // one digit after the point) from ten to the minus four up to below ten to
  // the sixteen, and zero; d[.ddd]e±XX beyond, and inf and -inf. The double
  // nearest 1e-4 lies above it, so the bounds fall where the first digit's
  // exponent changes from -5 to -4 and from 15 to 16.
  const double a = std::fabs(v);
  const bool positional = a == 0 || (a >= 1e-4 && a < 1e16);
  std::array<char, 32> buf;  // the longest is 24, as in -2.2250738585072014e-308
  char* end = std::to_chars(buf.data(), buf.data() + buf.size(), v,
                            positional ? std::chars_format::fixed : std::chars_format::scientific)
                  .ptr;
  std::string text(buf.data(), end);
  if (positional && text.find('.') == std::string::npos) text += ".0";
  return text;
}

}  // namespace num
