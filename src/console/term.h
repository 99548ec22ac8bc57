// The terminal: the only part of the program that knows the platform.
//
// Text is UTF-8. Each call writes its text at once, so callers hand over whole
// screens rather than single lines. When output cannot be written the program
// ends with status 1.
#pragma once

#include <string>
#include <string_view>

namespace term {

// Shows text.
void write(std::string_view text);

// Shows prompt and reads the line typed after it, without its line end. When
// input ends or cannot be read, ends the line on the screen and the program
// with status 1.
std::string ask(std::string_view prompt);

// Whether output goes to a screen, which clear can blank, rather than to a
// file or a pipe.
bool screen();

// Blanks the screen.
void clear();

}  // namespace term
