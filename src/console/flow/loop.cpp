#include "console/flow/loop.h"

#include "console/flow/screen.h"
#include "console/term/term.h"

int print_main() {
  const bool screen = term::screen();
  for (;;) {
    if (screen) term::clear();
    if (!core()) return 1;
    const auto hs = term::ask("是否再次换算(y/n)");
    if (!hs) return 1;
    if (*hs != "y") return term::flush() ? 0 : 1;
  }
}
