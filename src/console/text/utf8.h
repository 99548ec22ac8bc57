// utf8: strict UTF-8, with no overlong forms, no surrogates, nothing past U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// Decodes the code point at s[i] into cp and moves i past it. Returns false,
// leaving i and cp as they were, when the bytes there are not well-formed
// UTF-8. Reads nothing past the end of s.
bool next(std::string_view s, std::size_t& i, char32_t& cp);

// Appends the UTF-8 form of cp, which must be a scalar value.
void append(std::string& s, char32_t cp);

}  // namespace utf8
