// term_script: a stand-in terminal for in-process tests of the loop, with
// answers from a script and a record of what the screen would show, and
// memory that can run out once.
#pragma once

#include <string>
#include <vector>

namespace script {

inline std::vector<std::string> answers;  // taken from the front; then the end of input
inline std::string shown;                 // what went to the screen, "[clear]" for a clearing
inline int writable = 1 << 30;            // how many more writes to the screen succeed
inline std::string complained;            // what went to standard error
inline int answers_then_short = 0;        // answers taken, then one allocation fails; 0: none

}  // namespace script
