#include "console/table.h"

#include <algorithm>

namespace {

using Texts = std::span<const std::string_view>;

std::size_t width(Texts titles, Texts cells, std::size_t i) {
  return std::max(titles[i].size(), cells[i].size());
}

char* rule(char* out, Texts titles, Texts cells) {
  *out++ = '+';
  for (std::size_t i = 0; i < titles.size(); ++i) {
    out = std::fill_n(out, width(titles, cells, i) + 2, '-');
    *out++ = '+';
  }
  return out;
}

// Each text centred in its column; an odd leftover space goes right of an
// odd-width text and left of an even-width one.
char* row(char* out, Texts titles, Texts cells, Texts texts) {
  *out++ = '|';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::size_t k = width(titles, cells, i) - texts[i].size();
    const std::size_t left = k / 2 + (k % 2 == 1 && texts[i].size() % 2 == 0 ? 1 : 0);
    out = std::fill_n(out, 1 + left, ' ');
    out = std::copy(texts[i].begin(), texts[i].end(), out);
    out = std::fill_n(out, k - left + 1, ' ');
    *out++ = '|';
  }
  return out;
}

}  // namespace

std::string table(Texts titles, Texts cells) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < titles.size(); ++i) line += width(titles, cells, i) + 3;
  std::string out(5 * line + 4, '\n');  // the line ends already in place
  char* p = out.data();
  p = rule(p, titles, cells) + 1;
  p = row(p, titles, cells, titles) + 1;
  p = rule(p, titles, cells) + 1;
  p = row(p, titles, cells, cells) + 1;
  rule(p, titles, cells);
  return out;
}
