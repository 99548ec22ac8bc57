/*
 * Answers both properties by binary search in sorted tables: one of spaces, one of the code point
 * of each digit run's zero.
 */
#include "console/text/ucd.h"

#include <algorithm>

#include "console/text/ucd_tables.h"

namespace ucd {

bool space(char32_t cp) { return std::binary_search(spaces.begin(), spaces.end(), cp); }

int digit(char32_t cp) {
  const auto after = std::upper_bound(digit_starts.begin(), digit_starts.end(), cp);
  if (after == digit_starts.begin()) return -1;
  // For example 0xFF15 - 0xFF10 = 5.
  const char32_t offset = cp - after[-1];
  return offset < 10 ? static_cast<int>(offset) : -1;
}

}  // namespace ucd
