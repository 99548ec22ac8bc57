#include "console/table.h"

#include <algorithm>
#include <vector>

namespace {

std::string rule(const std::vector<std::size_t>& widths) {
  std::string line = "+";
  for (const std::size_t w : widths) line.append(w + 2, '-').append("+");
  return line;
}

// Each text centred in its column; an odd leftover space goes right of an
// odd-width text and left of an even-width one.
std::string row(const std::vector<std::size_t>& widths, std::span<const std::string_view> texts) {
  std::string line = "|";
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const std::size_t k = widths[i] - texts[i].size();
    const std::size_t left = k / 2 + (k % 2 == 1 && texts[i].size() % 2 == 0 ? 1 : 0);
    line.append(1 + left, ' ').append(texts[i]).append(k - left + 1, ' ').append("|");
  }
  return line;
}

}  // namespace

std::string table(std::span<const std::string_view> titles,
                  std::span<const std::string_view> cells) {
  std::vector<std::size_t> widths;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    widths.push_back(std::max(titles[i].size(), cells[i].size()));
  }
  const std::string line = rule(widths);
  return line + "\n" + row(widths, titles) + "\n" + line + "\n" + row(widths, cells) + "\n" + line;
}
