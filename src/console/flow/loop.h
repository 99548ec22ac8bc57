// The program's loop, print_main: calculations on a cleared screen until the user stops.
#pragma once

// Runs the calculations and returns the exit status: 0 when the user
// declines another, 1 when input ends or output cannot be written.
int print_main();
