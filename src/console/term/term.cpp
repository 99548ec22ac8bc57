#include "console/term/term.h"

#include <new>

#include "console/term/platform.h"

namespace term {
namespace {

// What the screen shows next. It keeps its room from one prompt to the next.
std::string screen;

// The line typed, or nothing (see ask).
std::optional<std::string> read() {
#if defined(__cpp_exceptions)
  try {
    return platform::line();
  } catch (const std::bad_alloc&) {
    // The screen's room from the prompt holds the message.
    gather("\n回答太长，内存不足");
    return std::nullopt;
  }
#else
  return platform::line();  // built without exceptions, running out ends the program
#endif
}

// Whether output was written; the first time it was not, standard error
// says why.
bool written(bool ok) {
  static bool told = false;
  if (!ok && !told) {
    told = true;
    platform::complain("cupsize: 无法写出输出");
  }
  return ok;
}

}  // namespace

void gather(std::string_view text) { screen += text; }

bool flush() {
  const bool ok = platform::show(screen);
  screen.clear();
  return written(ok);
}

void clear() {
  static const bool terminal = platform::output_is_terminal();
  if (terminal) (void)written(platform::clear(screen));
}

std::optional<std::string> ask(std::string_view prompt) {
  gather(prompt);
  if (!flush()) return std::nullopt;
  std::optional<std::string> text = read();
  if (!text) {
    gather("\n");  // end the line the prompt left open
    (void)flush();
  }
  return text;
}

}  // namespace term
