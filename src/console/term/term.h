// term, the terminal as the program uses it: text gathered for the screen,
// shown in one piece when the program next asks or flushes, and the lines
// typed at its prompts. Text is UTF-8. What each platform provides under it
// is in term/platform.h.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace term {

// Adds text to what the screen shows next, by reference: the text must stay
// as it is until then (the program's fixed texts do).
void gather(std::string_view text);

// The same for text made on the spot: the parts, joined, are copied.
void gather_copy(std::initializer_list<std::string_view> parts);

// Shows what was gathered and the prompt, and reads the line typed after it,
// without its line end, valid until the next ask. Nothing when input ends or
// cannot be read (the line on the screen is ended then), or when output cannot
// be written.
std::optional<std::string_view> ask(std::string_view prompt);

// Shows what was gathered; false when output cannot be written.
bool flush();

}  // namespace term
