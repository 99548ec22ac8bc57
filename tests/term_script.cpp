// The platform under term.h for the loop's in-process tests: answers from the
// script, the screen into its record.
#include "term_script.h"
#include "console/term/term.h"
#include "console/term/platform.h"

namespace term {

bool platform::show(std::string_view text) {
  if (script::writable-- <= 0) return false;
  script::shown += text;
  return true;
}

std::optional<std::string> platform::line() {
  if (script::answers.empty()) return std::nullopt;
  std::string line = script::answers.front();
  script::answers.erase(script::answers.begin());
  return line;
}

bool screen() { return true; }

void clear() { write("[clear]"); }

}  // namespace term
