#include "console/loop.h"

int main() { print_main(); }
