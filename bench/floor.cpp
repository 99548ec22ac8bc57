// The floor for timing cupsize: the same bytes for the answers 85 and 75, one
// write per prompt, and no reading of numbers at all.
#include <unistd.h>

#include <string>
#include <string_view>

#include "console/transcript.h"

namespace {

void put(std::string_view s) {
  while (!s.empty()) {
    const ssize_t n = write(STDOUT_FILENO, s.data(), s.size());
    if (n <= 0) _exit(1);
    s.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The next line of input, from a buffer that outlives the call.
bool line(std::string& buf, std::string& out) {
  for (;;) {
    if (const auto nl = buf.find('\n'); nl != std::string::npos) {
      out.assign(buf, 0, nl);
      buf.erase(0, nl + 1);
      return true;
    }
    char chunk[4096];
    const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) return false;
    buf.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace

int main() {
  const std::string rest =
      transcript::sizes("75.0A", "34A").substr(transcript::head.size() + transcript::second.size());
  std::string buf, answer;
  do {
    put(transcript::head);
    if (!line(buf, answer)) return 1;
    put(transcript::second);
    if (!line(buf, answer)) return 1;
    put(rest);
    if (!line(buf, answer)) return 1;
  } while (answer == "y");
  return 0;
}
