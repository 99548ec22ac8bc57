// term::platform: what each platform's terminal file provides under term.h's
// gathering of output (term.cpp): showing text now and reading a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace term::platform {

// Shows text on the screen at once; false when output cannot be written.
bool show(std::string_view text);

// The next line of input without its line end; the last one may lack it.
// Nothing at the end of input or when it cannot be read.
std::optional<std::string> line();

}  // namespace term::platform
