/*
 * Turns a double into text that reads back as the same value: nan and signed inf by name,
 * otherwise the shortest round-trip digits from to_chars. Exponents from -4 through 15 are laid
 * out as plain decimals, and others in scientific form with at least two exponent digits.
 */
#include <array>
#include <charconv>
#include <cmath>

#include "console/number.h"

namespace num {

std::string format(double v) {
  if (std::isnan(v)) return "nan";
  std::string out = std::signbit(v) ? "-" : "";
  if (std::isinf(v)) return out + "inf";

  // Shortest round-trip digits in scientific form: d[.ddd]e±XX.
  std::array<char, 32> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v),
                               std::chars_format::scientific);
  const std::string_view sci(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
  const std::size_t epos = sci.find('e');
  std::string digits(sci.substr(0, epos));
  // For 103.25, "1.0325e+02" leaves digits "10325" and, below, e = 2.
  if (digits.size() > 1) digits.erase(1, 1);  // the point
  int e = 0;
  const std::string_view es = sci.substr(epos + 2);
  std::from_chars(es.data(), es.data() + es.size(), e);
  if (sci[epos + 1] == '-') e = -e;

  const std::size_t n = digits.size();
  if (e >= 16 || e < -4) {
    out += digits[0];
    if (n > 1) out.append(".").append(digits, 1);
    out += e < 0 ? "e-" : "e+";
    std::array<char, 8> eb{};
    const auto er = std::to_chars(eb.data(), eb.data() + eb.size(), std::abs(e));
    // Pads the exponent to two digits, so 1e-5 is written 1e-05.
    if (er.ptr - eb.data() < 2) out += '0';
    out.append(eb.data(), er.ptr);
  } else if (e < 0) {
    // Leading zeros after the point: digits "5" with e = -2 gives 0.05.
    out.append("0.").append(static_cast<std::size_t>(-e) - 1, '0').append(digits);
  } else if (const std::size_t point = static_cast<std::size_t>(e) + 1; n > point) {
    out.append(digits, 0, point).append(".").append(digits, point);
  } else {
    // No digits fall after the point, so zeros pad up to it and ".0" follows: 85 (digits "85", e =
    // 1) gives 85.0.
    out.append(digits).append(point - n, '0').append(".0");
  }
  return out;
}

}  // namespace num
