#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "console/number.h"
#include "console/ucd.h"
#include "console/utf8.h"

namespace num {
namespace {

bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The answer with every white space character made a space and every decimal
// digit made its ASCII digit; nothing when a character is neither and lies
// outside ASCII, or the bytes are not UTF-8.
std::optional<std::string> fold(std::string_view text) {
  std::string out;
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

// Copies a run of digits starting at s[i] to out, dropping single underscores
// between two digits, and returns how many digits it had.
std::size_t digits(std::string_view s, std::size_t& i, std::string& out) {
  const std::size_t start = out.size();
  while (i < s.size()) {
    if (digit(s[i])) {
      out.push_back(s[i++]);
    } else if (s[i] == '_' && out.size() > start && i + 1 < s.size() && digit(s[i + 1])) {
      ++i;
    } else {
      break;
    }
  }
  return out.size() - start;
}

// Decimal exponent of the leading digit of the mantissa m (digits, one point)
// times ten to the power e, or nothing when m is zero.
std::optional<std::int64_t> magnitude(std::string_view m, std::int64_t e) {
  const std::size_t point = std::min(m.find('.'), m.size());
  const std::size_t lead = m.find_first_not_of("0.");
  if (lead == std::string_view::npos) return std::nullopt;
  const auto p = static_cast<std::int64_t>(point), l = static_cast<std::int64_t>(lead);
  return e + (l < p ? p - l - 1 : p - l);
}

}  // namespace

std::optional<double> parse(std::string_view text) {
  const auto folded = fold(text);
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

  // What from_chars gets: the digits and point of the mantissa, then e and the
  // exponent, all without underscores.
  std::string clean;
  clean.reserve(s.size());
  std::size_t i = 0;
  std::size_t n = digits(s, i, clean);
  if (i < s.size() && s[i] == '.') {
    clean.push_back(s[i++]);
    n += digits(s, i, clean);
  }
  if (n == 0) return std::nullopt;
  const std::size_t mantissa = clean.size();
  std::int64_t exp = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    clean.push_back(s[i++]);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean.push_back(s[i++]);
    const std::size_t from = clean.size();
    if (digits(s, i, clean) == 0) return std::nullopt;
    for (std::size_t k = from; k < clean.size(); ++k) {
      exp = std::min<std::int64_t>(exp * 10 + (clean[k] - '0'), std::int64_t{1} << 50);
    }
    if (clean[from - 1] == '-') exp = -exp;
  }
  if (i != s.size()) return std::nullopt;

  double v = 0;
  const char* end = clean.data() + clean.size();
  const auto [ptr, ec] = std::from_chars(clean.data(), end, v);
  if (ptr != end) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves v alone on overflow and on underflow alike.
    const auto mag = magnitude(std::string_view(clean).substr(0, mantissa), exp);
    v = mag && *mag > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return sign * v;
}

}  // namespace num
