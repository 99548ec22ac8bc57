// A plain-text grid: titles over one row of cells, framed by +---+ rules.
#pragma once

#include <span>
#include <string>
#include <string_view>

// The five lines (rule, titles, rule, cells, rule) joined by line ends, with
// none after the last. Titles and cells are ASCII and come in equal numbers.
std::string table(std::span<const std::string_view> titles,
                  std::span<const std::string_view> cells);
