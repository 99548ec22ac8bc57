#include "console/term/term.h"

#include <list>
#include <vector>

#include "console/term/platform.h"

namespace term {
namespace {

// What the screen shows next, in order.
std::vector<std::string_view> pieces;
// Room for the copied texts among them, from the first up to unused: a list's
// elements stay where they are, and each keeps its capacity from one prompt
// to the next, so a pass allocates nothing (a list rather than a deque: about
// 25 instructions a pass fewer to step through).
std::list<std::string> copies;
auto unused = copies.begin();

}  // namespace

void gather(std::string_view text) { pieces.push_back(text); }

void gather_copy(std::initializer_list<std::string_view> parts) {
  if (unused == copies.end()) unused = copies.emplace(unused);
  std::string& text = *unused++;
  text.clear();
  for (const std::string_view part : parts) text += part;
  pieces.emplace_back(text);
}

bool flush() {
  const bool ok = platform::show(pieces);
  pieces.clear();
  unused = copies.begin();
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
