#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "console/term.h"

namespace term {

void write(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) std::exit(1);  // closed, or nobody reads any more
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string ask(std::string_view prompt) {
  write(prompt);
  char* raw = nullptr;
  std::size_t cap = 0;
  const ssize_t n = ::getline(&raw, &cap, stdin);
  const std::unique_ptr<char, void (*)(char*)> owned(raw, [](char* p) { std::free(p); });
  if (n < 0) {
    write("\n");
    std::exit(1);
  }
  std::string line(raw, static_cast<std::size_t>(n));
  if (!line.empty() && line.back() == '\n') {
    line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return line;
}

bool screen() { return ::isatty(STDOUT_FILENO) != 0; }

// Cursor home, erase the screen, erase the scroll-back.
void clear() { write("\x1b[H\x1b[2J\x1b[3J"); }

}  // namespace term
