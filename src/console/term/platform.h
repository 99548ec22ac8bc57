// term::platform: everything a platform's terminal file provides
// (term_posix.cpp, term_windows.cpp, and the loop tests' stand-in), under the
// gathering of term.h (term.cpp). Only these files know the platform.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace term::platform {

// Shows the texts on the screen at once, in order; false when output cannot be
// written. Empty text writes nothing. The texts may be consumed on the way.
bool show(std::span<std::string_view> texts);

// The next line of input without its line end (the last one may lack it),
// valid until the next call. Nothing at the end of input or when it cannot be
// read.
std::optional<std::string_view> line();

// Whether output goes to a terminal, which clear can blank, rather than to a
// file or a pipe.
bool output_is_terminal();

// Blanks the terminal.
void clear();

}  // namespace term::platform
