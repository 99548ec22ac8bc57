#include "console/text/table.h"

#include <algorithm>

namespace {

using Columns = std::span<const column>;
using Part = std::string_view column::*;

std::size_t width(const column& c) { return std::max(c.title.size(), c.cell.size()); }

char* rule(char* out, Columns columns) {
  *out++ = '+';
  for (const column& c : columns) {
    out = std::fill_n(out, width(c) + 2, '-');
    *out++ = '+';
  }
  return out;
}

// The titles or the cells, each centred in its column; an odd leftover space
// goes right of an odd-width text and left of an even-width one.
char* row(char* out, Columns columns, Part part) {
  *out++ = '|';
  for (const column& c : columns) {
    const std::string_view text = c.*part;
    const std::size_t k = width(c) - text.size();
    const std::size_t left = k / 2 + (k % 2 == 1 && text.size() % 2 == 0 ? 1 : 0);
    out = std::fill_n(out, 1 + left, ' ');
    out = std::copy(text.begin(), text.end(), out);
    out = std::fill_n(out, k - left + 1, ' ');
    *out++ = '|';
  }
  return out;
}

}  // namespace

std::string table(Columns columns) {
  std::size_t line = 1;
  for (const column& c : columns) line += width(c) + 3;
  std::string out(5 * line + 4, '\n');  // the line ends already in place
  char* p = out.data();
  p = rule(p, columns) + 1;
  p = row(p, columns, &column::title) + 1;
  p = rule(p, columns) + 1;
  p = row(p, columns, &column::cell) + 1;
  rule(p, columns);
  return out;
}
