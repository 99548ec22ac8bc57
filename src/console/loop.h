// The program's loop: calculations on a cleared screen until the user stops.
#pragma once

[[noreturn]] void print_main();
