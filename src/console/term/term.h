// term, the terminal: the only part of the program that knows the platform.
//
// Text is UTF-8. What the program writes is gathered and goes to the screen
// in one piece when it next asks, or when it flushes at the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace term {

// Adds text to what the screen shows next.
void write(std::string_view text);

// Shows what was written and the prompt, and reads the line typed after it,
// without its line end. Nothing when input ends or cannot be read (the line on
// the screen is ended then), or when output cannot be written.
std::optional<std::string> ask(std::string_view prompt);

// Shows what was written; false when output cannot be written.
bool flush();

// Whether output goes to a screen, which clear can blank, rather than to a
// file or a pipe.
bool screen();

// Blanks the screen.
void clear();

}  // namespace term
