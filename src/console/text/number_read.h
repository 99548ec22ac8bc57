// What number_read.cpp offers its tests beside num::parse.
#pragma once

#include <optional>
#include <string_view>

namespace num {

// num::parse, converting the checked text with strtod: what parse does where
// the library has no from_chars for double. The tests hold the two to each
// other.
std::optional<double> parse_strtod(std::string_view text);

}  // namespace num
