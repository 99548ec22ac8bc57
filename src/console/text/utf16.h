// utf16: UTF-16 as the Windows console speaks it, to and from the program's UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace utf16 {

// UTF-8 of the text, always well-formed: a surrogate without its other half
// within the text becomes U+FFFD, the replacement character (so an answer
// that holds one is not a number). Reads nothing past the end of the text.
std::string to_utf8(std::u16string_view text);

// UTF-16 of well-formed UTF-8 text; a malformed byte becomes U+FFFD.
std::u16string from_utf8(std::string_view text);

// Whether the console has delivered the whole line: true once it ends with a
// line feed, which is then removed along with a carriage return before it.
bool complete(std::u16string& line);

// A line that starts with Ctrl+Z is the end of input.
bool ctrlz(std::u16string_view line);

}  // namespace utf16
