#include "console/flow/loop.h"

#include "console/flow/screen.h"
#include "console/term/term.h"

int print_main() {
  for (;;) {
    term::clear();
    if (!core()) return 1;
    // The prompt shows everything gathered, so nothing is left to write after it.
    const auto hs = term::ask("是否再次换算(y/n)");
    if (!hs) return 1;
    if (*hs != "y") return 0;
  }
}
