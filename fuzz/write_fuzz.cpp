// The number writer on arbitrary bit patterns: the text reads back as the
// same double and has one of the two layouts.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/number.h"

namespace {

bool digits(const std::string& s, std::size_t from, std::size_t to) {
  if (from >= to) return false;
  for (std::size_t i = from; i < to; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// Positional: digits, a point, at least one digit. Exponent: a digit, then a
// point and digits only if more follow, e, a sign and two or more digits.
bool layout(const std::string& s, double v) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size != sizeof(double)) return 0;
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, sizeof bits);
  const auto v = std::bit_cast<double>(bits);
  const std::string text = num::format(v);
  if (std::isnan(v)) {
    if (text != "nan") std::abort();
    return 0;
  }
  if (std::isinf(v)) {
    if (text != (v > 0 ? "inf" : "-inf")) std::abort();
    return 0;
  }
  const auto back = num::parse(text);
  if (!back || std::bit_cast<std::uint64_t>(*back) != bits || !layout(text, v)) std::abort();
  return 0;
}
