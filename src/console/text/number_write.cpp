#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "console/text/number.h"

namespace num {

// The shortest text that reads back as v, by to_chars. Positional notation,
// with at least one digit after the point, runs from ten to the minus four up
// to below ten to the sixteen (the double nearest 1e-4 lies above it, so the
// bounds fall where the first digit's exponent changes); exponent notation,
// d[.ddd]e±XX, lies beyond, and with it inf and -inf.
std::string format(double v) {
  if (std::isnan(v)) return "nan";  // whatever its sign
  std::array<char, 32> buf;         // the longest is 24, as in -2.2250738585072014e-308
  char* out = buf.data();
  char* const last = buf.data() + buf.size();
  const double a = std::fabs(v);
  if (a < 1e16 && a == std::trunc(a)) {
    // A whole number, zero among them, is its integer's digits and .0. The
    // WebAssembly build rests on this: from 2^53 on, libc++ writes fixed
    // notation with the code that src/wasi/scientific_only.cpp replaces by an
    // abort, and every double from 2^52 on is whole, so to_chars below writes
    // only fractions under 2^52 in fixed notation.
    if (std::signbit(v)) *out++ = '-';
    out = std::to_chars(out, last, static_cast<std::int64_t>(a)).ptr;
    out = std::copy_n(".0", 2, out);
  } else {
    const bool positional = a >= 1e-4 && a < 1e16;
    out = std::to_chars(out, last, v,
                        positional ? std::chars_format::fixed : std::chars_format::scientific)
              .ptr;
  }
  return {buf.data(), out};
}

}  // namespace num
