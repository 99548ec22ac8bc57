// term, the terminal as the program uses it: text for the screen, kept until
// the program next asks or flushes and then shown in one piece, and the lines
// typed at its prompts. Text is UTF-8. What each platform provides under it
// is in term/platform.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace term {

// Adds a copy of the text to what the screen shows next.
void gather(std::string_view text);

// Shows what was gathered and the prompt, and reads the line typed after it,
// without its line end. Nothing when input ends or cannot be read, or when a
// line is too long for the memory the program can have (the line on the
// screen is ended then, and in that last case a message says why), or when
// output cannot be written.
std::optional<std::string> ask(std::string_view prompt);

// Shows what was gathered; false when output cannot be written, which the
// first time is also said on standard error, with the system's reason.
bool flush();

// Blanks the screen after what was gathered, where output is a terminal that
// can be blanked; elsewhere nothing.
void clear();

}  // namespace term
