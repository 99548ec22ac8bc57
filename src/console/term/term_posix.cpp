#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#ifndef __wasi__  // WASI has no signals
#include <csignal>
#endif
#include <cstring>

#include "console/term/platform.h"
#include "console/term/term.h"

namespace term {
namespace {

// Input read but not yet taken: in[used, have); and a line that spans reads,
// as far as it has come.
char in[1 << 14];
std::size_t used = 0, have = 0;
std::string spill;

}  // namespace

std::optional<std::string_view> platform::line() {
  spill.clear();
  for (;;) {
    const char* begin = in + used;
    if (const void* nl = std::memchr(begin, '\n', have - used)) {
      const auto n = static_cast<std::size_t>(static_cast<const char*>(nl) - begin);
      used += n + 1;
      std::string_view text(begin, n);
      if (!spill.empty()) text = spill.append(text);
      // A carriage return is part of the line end only before a line feed.
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      return text;
    }
    spill.append(begin, have - used);
    used = have = 0;
    ssize_t n = 0;
    do {
      n = ::read(STDIN_FILENO, in, sizeof in);
    } while (n < 0 && errno == EINTR);
    if (n > 0) have = static_cast<std::size_t>(n);
    if (n < 0 || (n == 0 && spill.empty())) return std::nullopt;
    if (n == 0) return spill;  // the last line, without its line end
  }
}

bool platform::show(std::span<std::string_view> texts) {
#ifndef __wasi__
  // A reader that has gone is a failed write, not the end of the process.
  static const bool quiet = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)quiet;
#endif
  // The texts go out where they stand, as many as one call takes.
  std::array<iovec, 16> iov;  // filled below, as far as used
  while (!texts.empty()) {
    const std::size_t count = std::min(texts.size(), iov.size());
    std::size_t size = 0;
    for (std::size_t k = 0; k < count; ++k) {
      iov[k] = {const_cast<char*>(texts[k].data()), texts[k].size()};  // writev only reads
      size += texts[k].size();
    }
    ssize_t n = 0;
    if (size > 0) {
      n = ::writev(STDOUT_FILENO, iov.data(), static_cast<int>(count));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;  // closed, or nobody reads any more
      // All of it at once, as nearly always: done, without stepping past each
      // text (about 100 instructions a pass, by callgrind).
      if (static_cast<std::size_t>(n) == size && count == texts.size()) return true;
    }
    // Past what was written, which may end inside a text.
    auto done = static_cast<std::size_t>(n);
    while (!texts.empty() && done >= texts.front().size()) {
      done -= texts.front().size();
      texts = texts.subspan(1);
    }
    if (done > 0) texts.front().remove_prefix(done);
  }
  return true;
}

bool platform::output_is_terminal() { return ::isatty(STDOUT_FILENO) != 0; }

// Cursor home, erase the screen, erase the scroll-back.
void platform::clear() { gather("\x1b[H\x1b[2J\x1b[3J"); }

}  // namespace term
