// number_layout: the oracle for what the number writer makes, one of its two
// layouts in the notation the magnitude calls for. Used by the tests and the fuzzer.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

namespace num::check {

inline bool digits(const std::string& s, std::size_t from, std::size_t to) {
  if (from >= to) return false;
  for (std::size_t i = from; i < to; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// Positional: digits, a point, at least one digit. Exponent: a digit, then a
// point and digits only if more follow, e, a sign and two or more digits.
inline bool layout(const std::string& s, double v) {
  const std::size_t start = s[0] == '-' ? 1 : 0;
  const std::size_t e = s.find('e');
  const double mag = std::fabs(v);
  if (e == std::string::npos) {
    const std::size_t point = s.find('.');
    return point != std::string::npos && digits(s, start, point) &&
           digits(s, point + 1, s.size()) && (mag == 0 || (mag >= 1e-4 && mag < 1e16));
  }
  if (e + 4 > s.size() || (s[e + 1] != '+' && s[e + 1] != '-') || !digits(s, e + 2, s.size())) {
    return false;
  }
  if (!digits(s, start, start + 1)) return false;
  if (e > start + 1 && (s[start + 1] != '.' || !digits(s, start + 2, e))) return false;
  return mag >= 1e16 || mag < 1e-4;
}

}  // namespace num::check
