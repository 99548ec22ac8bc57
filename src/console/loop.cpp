/*
 * Runs core repeatedly, clearing only real screens, and exits with status 0 on any answer but y.
 */
#include "console/loop.h"

#include <cstdlib>

#include "console/screen.h"
#include "console/term.h"

void print_main() {
  const bool screen = term::screen();
  for (;;) {
    if (screen) term::clear();
    core();
    const std::string hs = term::ask("是否再次换算(y/n)");
    if (hs != "y") std::exit(0);
  }
}
