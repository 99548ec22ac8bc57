#include "console/term/term.h"

#include "console/term/platform.h"

namespace term {
namespace {

// What the screen shows next; its room is kept from one prompt to the next.
std::string pending;

}  // namespace

void write(std::string_view text) { pending.append(text); }

bool flush() {
  const bool ok = platform::show(pending);
  pending.clear();
  return ok;
}

std::optional<std::string> ask(std::string_view prompt) {
  write(prompt);
  if (!flush()) return std::nullopt;
  std::optional<std::string> text = platform::line();
  if (!text) (void)platform::show("\n");  // end the line the prompt left open
  return text;
}

}  // namespace term
