// term::platform: everything a platform's terminal file provides
// (term_posix.cpp, term_windows.cpp, and the loop tests' stand-in), under
// term.h (term.cpp). Only these files know the platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace term::platform {

// Shows the text on the screen at once; false when output cannot be written.
// Empty text writes nothing.
bool show(std::string_view text);

// Writes one line to standard error: the text, then the system's reason why
// show last failed.
void complain(std::string_view text);

// The next line of input without its line end (the last one may lack it).
// Nothing at the end of input or when it cannot be read. Running out of
// memory for a long line is std::bad_alloc.
std::optional<std::string> line();

// Whether output goes to a terminal that clear can blank, rather than to a
// file, a pipe or a terminal that says it cannot (TERM=dumb).
bool output_is_terminal();

// Blanks the terminal after pending, the text gathered so far: by putting
// what blanks it after that text, or by showing the text and then blanking
// the screen itself. False when output cannot be written.
bool clear(std::string& pending);

}  // namespace term::platform
