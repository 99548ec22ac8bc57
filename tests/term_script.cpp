// The platform under term.h for the loop's in-process tests: answers from the
// script, the screen into its record. Like the real terminals it makes no
// write at all for empty text.
#include "term_script.h"
#include "console/term/platform.h"

namespace term {

bool platform::show(std::string_view text) {
  if (text.empty()) return true;
  if (script::writable-- <= 0) return false;
  script::shown += text;
  return true;
}

void platform::complain(std::string_view text) {
  script::complained += text;
  script::complained += '\n';
}

std::optional<std::string> platform::line() {
  if (script::answers.empty()) return std::nullopt;
  std::string line = std::move(script::answers.front());
  script::answers.erase(script::answers.begin());
  return line;
}

bool platform::output_is_terminal() { return true; }

bool platform::clear(std::string& pending) {
  pending += "[clear]";
  return true;
}

}  // namespace term
