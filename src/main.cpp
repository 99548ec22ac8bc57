/*
 * Runs the program through print_main and returns its exit status.
 */
#include "console/flow/loop.h"

int main() { return print_main(); }
