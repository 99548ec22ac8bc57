// table: a plain-text grid of titles over one row of cells, framed by +---+ rules.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace table {

// One column of the grid: its title and the cell below it, both ASCII.
struct column {
  std::string_view title, cell;
};

// The five lines (rule, titles, rule, cells, rule) joined by line ends, with
// none after the last.
std::string render(std::span<const column> columns);

}  // namespace table
