#include "console/term/term.h"

#include <vector>

#include "console/term/platform.h"

namespace term {
namespace {

// What the screen shows next, in order: gathered text where it stands, or,
// where fixed is null, the next size bytes of copies (which may move until
// they are shown). Their room is kept from one prompt to the next.
struct piece {
  const char* fixed;
  std::size_t size;
};
std::vector<piece> pieces;
std::string copies;
std::vector<std::string_view> texts;  // the pieces where they stand, for show

}  // namespace

void gather(std::string_view text) { pieces.push_back({text.data(), text.size()}); }

void gather_copy(std::string_view text) {
  copies.append(text);
  pieces.push_back({nullptr, text.size()});
}

bool flush() {
  texts.clear();
  const char* copied = copies.data();
  for (const piece& p : pieces) {
    texts.emplace_back(p.fixed != nullptr ? p.fixed : copied, p.size);
    if (p.fixed == nullptr) copied += p.size;
  }
  const bool ok = platform::show(texts);
  pieces.clear();
  copies.clear();
  return ok;
}

std::optional<std::string> ask(std::string_view prompt) {
  gather(prompt);
  if (!flush()) return std::nullopt;
  std::optional<std::string> text = platform::line();
  if (!text) {
    gather("\n");  // end the line the prompt left open
    (void)flush();
  }
  return text;
}

}  // namespace term
