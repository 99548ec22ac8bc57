#include <unistd.h>

#include <cerrno>
#ifndef __wasi__  // WASI has no signals
#include <csignal>
#endif
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "console/term.h"

namespace term {
namespace {

// What the screen shows next; its room is kept from one prompt to the next.
std::string pending;

bool put(std::string_view text) {
#ifndef __wasi__
  // A reader that has gone is a failed write, not the end of the process.
  static const bool quiet = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)quiet;
#endif
  while (!text.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // closed, or nobody reads any more
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

void write(std::string_view text) { pending.append(text); }

bool flush() {
  const bool ok = put(pending);
  pending.clear();
  return ok;
}

std::optional<std::string> ask(std::string_view prompt) {
  write(prompt);
  if (!flush()) return std::nullopt;
  char* raw = nullptr;
  std::size_t cap = 0;
  const ssize_t n = ::getline(&raw, &cap, stdin);
  const std::unique_ptr<char, void (*)(char*)> owned(raw, [](char* p) { std::free(p); });
  if (n < 0) {
    (void)put("\n");
    return std::nullopt;
  }
  std::string line(raw, static_cast<std::size_t>(n));
  // A carriage return is part of the line end only before a line feed.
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
