#include "console/term/term.h"

#include <deque>
#include <vector>

#include "console/term/platform.h"

namespace term {
namespace {

// What the screen shows next, in order, and the copied texts among it, which
// stay where they are until then. Their room is kept from one prompt to the next.
std::vector<std::string_view> pieces;
std::deque<std::string> copies;

}  // namespace

void gather(std::string_view text) { pieces.push_back(text); }

void gather_copy(std::string text) { pieces.emplace_back(copies.emplace_back(std::move(text))); }

bool flush() {
  const bool ok = platform::show(pieces);
  pieces.clear();
  copies.clear();
  return ok;
}

std::optional<std::string_view> ask(std::string_view prompt) {
  gather(prompt);
  if (!flush()) return std::nullopt;
  const std::optional<std::string_view> text = platform::line();
  if (!text) {
    gather("\n");  // end the line the prompt left open
    (void)flush();
  }
  return text;
}

}  // namespace term
