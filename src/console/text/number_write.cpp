#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "console/text/number.h"

namespace num {

std::string format(double v) {
  if (std::isnan(v)) return "nan";
  std::array<char, 48> buf;
  char* out = buf.data();
  if (std::signbit(v)) *out++ = '-';
  if (std::isinf(v)) return {buf.data(), std::copy_n("inf", 3, out)};

  // Shortest round-trip digits in scientific form, d[.ddd]e±XX: the exponent
  // notation as it stands.
  std::array<char, 32> sci;
  const char* end = std::to_chars(sci.data(), sci.data() + sci.size(), std::fabs(v),
                                  std::chars_format::scientific)
                        .ptr;
  const char* begin = sci.data();
  const char* epos = std::find(begin, end, 'e');
  int e = 0;
  for (const char* c = epos + 2; c != end; ++c) e = e * 10 + (*c - '0');
  if (epos[1] == '-') e = -e;
  if (e >= 16 || e < -4) return {buf.data(), std::copy(begin, end, out)};

  // Positional: the significant digits around a point, at least one after it.
  std::array<char, 20> digits;
  char* dend = std::copy_if(begin, epos, digits.data(), [](char c) { return c != '.'; });
  const auto n = static_cast<int>(dend - digits.data());
  if (e < 0) {
    out = std::copy_n("0.", 2, out);
    out = std::fill_n(out, -e - 1, '0');
    out = std::copy_n(digits.data(), n, out);
  } else if (const int point = e + 1; n > point) {
    out = std::copy_n(digits.data(), point, out);
    *out++ = '.';
    out = std::copy(digits.data() + point, dend, out);
  } else {
    out = std::copy_n(digits.data(), n, out);
    out = std::fill_n(out, point - n, '0');
    out = std::copy_n(".0", 2, out);
  }
  return {buf.data(), out};
}

}  // namespace num
