// The platform under term.h for the loop's in-process tests: answers from the
// script, the screen into its record. Like the real terminals it makes no
// write at all for empty text.
#include "term_script.h"

#include <cstdlib>
#include <new>

#include "console/term/platform.h"

namespace {

bool short_of_memory = false;  // the next allocation fails

}  // namespace

// The allocation of the loop tests' process, which fails when short_of_memory
// is set (once), as it would when memory runs out there.
void* operator new(std::size_t size) {
  if (short_of_memory) {
    short_of_memory = false;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
  if (script::answers_then_short > 0 && --script::answers_then_short == 0) short_of_memory = true;
  return line;
}

bool platform::output_is_terminal() { return true; }

bool platform::clear(std::string& pending) {
  pending += "[clear]";
  return true;
}

}  // namespace term
