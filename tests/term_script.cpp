// The platform under term.h for the loop's in-process tests: answers from the
// script, the screen into its record. Like the real terminals it makes no
// write at all for empty text.
#include "term_script.h"
#include "console/term/platform.h"
#include "console/term/term.h"

namespace term {

bool platform::show(std::span<std::string_view> texts) {
  std::string text;
  for (const std::string_view t : texts) text += t;
  if (text.empty()) return true;
  if (script::writable-- <= 0) return false;
  script::shown += text;
  return true;
}

std::optional<std::string_view> platform::line() {
  static std::string last;  // the line returned, until the next call
  if (script::answers.empty()) return std::nullopt;
  last = script::answers.front();
  script::answers.erase(script::answers.begin());
  return last;
}

bool platform::output_is_terminal() { return true; }

void platform::clear() { gather("[clear]"); }

}  // namespace term
