#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "console/text/number.h"
#include "console/text/ucd.h"
#include "console/text/utf8.h"

namespace num {
namespace {

bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The answer with every white space character made a space and every decimal
// digit made its ASCII digit (in out, unless the answer is ASCII already);
// nothing when a character is neither and lies outside ASCII, or the bytes
// are not UTF-8.
std::optional<std::string_view> fold(std::string_view text, std::string& out) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) return text;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    if (!utf8::next(text, i, cp)) return std::nullopt;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (ucd::space(cp)) {
      out.push_back(' ');
    } else if (const int d = ucd::digit(cp); d >= 0) {
      out.push_back(static_cast<char>('0' + d));
    } else {
      return std::nullopt;
    }
  }
  return out;
}

bool word(std::string_view s, std::string_view w) {
  if (s.size() != w.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (lower(s[i]) != w[i]) return false;
  }
  return true;
}

// Moves i past a run of digits starting at s[i], single underscores between
// two digits included, and returns how many digits it had.
std::size_t digits(std::string_view s, std::size_t& i) {
  std::size_t n = 0;
  while (i < s.size()) {
    if (digit(s[i])) {
      ++n, ++i;
    } else if (s[i] == '_' && n > 0 && i + 1 < s.size() && digit(s[i + 1])) {
      ++i;
    } else {
      break;
    }
  }
  return n;
}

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

// The whole grammar, with the given conversion of the checked decimal text.
std::optional<double> careful(std::string_view text, convert to_double) {
  std::string storage;
  const auto folded = fold(text, storage);
  if (!folded) return std::nullopt;
  std::string_view s = *folded;
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);

  bool neg = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  const double sign = neg ? -1.0 : 1.0;
  if (word(s, "inf") || word(s, "infinity")) return sign * std::numeric_limits<double>::infinity();
  if (word(s, "nan")) return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);

  std::size_t i = 0;
  std::size_t n = digits(s, i);
  if (i < s.size() && s[i] == '.') {
    ++i;
    n += digits(s, i);
  }
  if (n == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits(s, i) == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;

  // Neither conversion takes underscores.
  std::string clean;
  if (s.find('_') != std::string_view::npos) {
    clean.reserve(s.size());
    std::copy_if(s.begin(), s.end(), std::back_inserter(clean), [](char c) { return c != '_'; });
    s = clean;
  }
  return sign * to_double(s);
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
