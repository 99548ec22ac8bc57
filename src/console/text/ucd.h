// ucd, the Unicode Character Database: the character properties the answer reader needs.
#pragma once

namespace ucd {

// White space outside ASCII (the six ASCII ones are the reader's own concern).
bool space(char32_t cp);

// The value 0 to 9 of a decimal digit of any script, or -1.
int digit(char32_t cp);

}  // namespace ucd
