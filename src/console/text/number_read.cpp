#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "console/text/number.h"
#include "console/text/number_read.h"
#include "console/text/ucd.h"
#include "console/text/utf8.h"

namespace num {
namespace {

bool blank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool digit(int c) { return c >= '0' && c <= '9'; }
int lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// The character at text[i] as the grammar reads it, and i moved past it:
// white space of every script a space, a decimal digit of every script its
// ASCII digit, the rest of ASCII itself; -1 for any other character, or
// bytes that are not UTF-8, and at the end.
int next(std::string_view text, std::size_t& i) {
  if (i >= text.size()) return -1;
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return ++i, c;
  char32_t cp = 0;
  if (!utf8::next(text, i, cp)) return -1;
  if (ucd::space(cp)) return ' ';
  const int d = ucd::digit(cp);
  return d >= 0 ? '0' + d : -1;
}

int peek(std::string_view text, std::size_t i) { return next(text, i); }

// Moves i past a run of digits starting at text[i], single underscores
// between two digits included, giving each digit to take; returns how many
// there were.
template <typename Take>
std::size_t digits(std::string_view text, std::size_t& i, Take take) {
  std::size_t n = 0;
  for (std::size_t at = i;; i = at) {
    const int c = next(text, at);
    if (digit(c)) {
      take(c);
      ++n;
    } else if (c != '_' || n == 0 || !digit(peek(text, at))) {
      return n;
    }
  }
}

// A decimal number cut down to what its nearest double depends on: its
// first significant digits, whether any digit after them is not zero, and
// the power of ten they are multiplied by. No rounding of a double depends
// on more than 768 significant digits (the midpoint just below the
// smallest normal double has as many).
struct Decimal {
  static constexpr std::size_t kept = 800;
  std::string digits;   // no leading zero
  long long power = 0;  // of ten
  bool rest = false;    // a digit not kept that is not zero

  void take(int c, bool fraction) {
    power -= fraction ? 1 : 0;
    if (digits.empty() && c == '0') return;
    if (digits.size() < kept) {
      digits.push_back(static_cast<char>(c));
    } else {
      ++power;
      rest = rest || c != '0';
    }
  }

  // As text for a conversion: the digits, a 1 after them for a rest that is
  // not zero, and the power, held where it cannot matter: past +-2000 the
  // number is beyond a double's range either way.
  [[nodiscard]] std::string text() const {
    if (digits.empty()) return "0";
    std::string t = digits + (rest ? "1" : "");
    const long long p = std::clamp(power - (rest ? 1 : 0), -2000LL, 2000LL);
    return t + "e" + std::to_string(p);
  }
};

using convert = double (*)(std::string_view);

// The nearest double to the decimal number s (digits, an optional point, an
// optional exponent; no sign, no underscores) by strtod, for libraries
// without from_chars for double. The program never sets a locale, so the
// point is a full stop. Past the range strtod gives HUGE_VAL, an infinity
// here, and below it a zero or the subnormal, which is the value wanted
// either way.
double by_strtod(std::string_view s) {
  const std::string z(s);
  errno = 0;
  const double v = std::strtod(z.c_str(), nullptr);
  if (errno == ERANGE && std::fabs(v) == HUGE_VAL) return std::numeric_limits<double>::infinity();
  return v;
}

#if CUPSIZE_FROM_CHARS_DOUBLE
// The same by from_chars, but for a value past the range, which from_chars
// leaves alone and strtod gives (libstdc++ 11 counts the subnormals as past
// it too).
double by_from_chars(std::string_view s) {
  double v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc::result_out_of_range ? by_strtod(s) : v;
}
#endif

// The whole grammar, in one pass over the answer, with the given conversion
// of the number it reads, cut down to a few hundred digits.
std::optional<double> careful(std::string_view text, convert to_double) {
  std::size_t i = 0;
  const auto skip_blanks = [&] {
    while (blank(peek(text, i))) next(text, i);
  };
  const auto at_end = [&] {
    skip_blanks();
    return i == text.size();
  };
  skip_blanks();
  double sign = 1.0;
  if (const int c = peek(text, i); c == '+' || c == '-') {
    sign = c == '-' ? -1.0 : 1.0;
    next(text, i);
  }

  std::string word;
  for (int c = 0; word.size() <= 8 && (c = lower(peek(text, i))) >= 'a' && c <= 'z';
       next(text, i)) {
    word.push_back(static_cast<char>(c));
  }
  if (!word.empty()) {
    if (!at_end()) return std::nullopt;
    if (word == "inf" || word == "infinity") return sign * std::numeric_limits<double>::infinity();
    if (word == "nan") return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
    return std::nullopt;
  }

  Decimal d;
  std::size_t n = digits(text, i, [&](int c) { d.take(c, false); });
  if (peek(text, i) == '.') {
    next(text, i);
    n += digits(text, i, [&](int c) { d.take(c, true); });
  }
  if (n == 0) return std::nullopt;
  if (const int c = peek(text, i); c == 'e' || c == 'E') {
    next(text, i);
    long long sign_of_power = 1;
    if (const int s = peek(text, i); s == '+' || s == '-') {
      sign_of_power = s == '-' ? -1 : 1;
      next(text, i);
    }
    // Held at a billion: past it no digit count can bring the number back.
    long long power = 0;
    const auto add = [&](int c) { power = std::min(power * 10 + (c - '0'), 1'000'000'000LL); };
    if (digits(text, i, add) == 0) return std::nullopt;
    d.power += sign_of_power * power;
  }
  if (!at_end()) return std::nullopt;
  return sign * to_double(d.text());
}

}  // namespace

std::optional<double> parse(std::string_view text) {
#if CUPSIZE_FROM_CHARS_DOUBLE
  return careful(text, by_from_chars);
#else
  return careful(text, by_strtod);
#endif
}

std::optional<double> parse_strtod(std::string_view text) { return careful(text, by_strtod); }

}  // namespace num
