// num: girths as the user types them and as the screen shows them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace num {

// Reads an answer (UTF-8) as a double: surrounding white space of any script,
// decimal digits of any script, an optional sign, then a decimal number with
// optional point and exponent, or inf, infinity or nan in any case. A single
// underscore between two digits is dropped. The value is correctly rounded;
// past the range of doubles it is an infinity or a zero of its sign. Nothing
// for anything else.
std::optional<double> parse(std::string_view text);

// Writes the shortest text that reads back as v: 75.0, 0.0001, 1e+16, 1e-05,
// -0.0, inf, -inf, nan.
std::string format(double v);

}  // namespace num
