#include "term_script.h"
#include "console/term.h"

namespace term {
namespace {

std::string pending;

}  // namespace

void write(std::string_view text) { pending.append(text); }

bool flush() {
  if (script::writable-- <= 0) return false;
  script::shown += pending;
  pending.clear();
  return true;
}

std::optional<std::string> ask(std::string_view prompt) {
  write(prompt);
  if (!flush()) return std::nullopt;
  if (script::answers.empty()) return std::nullopt;
  std::string line = script::answers.front();
  script::answers.erase(script::answers.begin());
  return line;
}

bool screen() { return true; }

void clear() { write("[clear]"); }

}  // namespace term
