#include "console/text/table.h"

#include <algorithm>

namespace table {
namespace {

std::size_t width(const column& c) { return std::max(c.title.size(), c.cell.size()); }

void rule(std::string& out, std::span<const column> columns) {
  out += '+';
  for (const column& c : columns) {
    out.append(width(c) + 2, '-');
    out += '+';
  }
}

// The titles or the cells, each centred in its column; an odd leftover space
// goes right of an odd-width text and left of an even-width one.
void row(std::string& out, std::span<const column> columns, std::string_view column::*text) {
  out += '|';
  for (const column& c : columns) {
    const std::string_view t = c.*text;
    const std::size_t k = width(c) - t.size();
    const std::size_t left = k / 2 + (k % 2 == 1 && t.size() % 2 == 0 ? 1 : 0);
    out.append(1 + left, ' ');
    out += t;
    out.append(k - left + 1, ' ');
    out += '|';
  }
}

}  // namespace

std::string render(std::span<const column> columns) {
  std::string out;
  rule(out, columns);
  out += '\n';
  row(out, columns, &column::title);
  out += '\n';
  rule(out, columns);
  out += '\n';
  row(out, columns, &column::cell);
  out += '\n';
  rule(out, columns);
  return out;
}

}  // namespace table
