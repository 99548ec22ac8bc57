#include "console/loop.h"

int main() { return print_main(); }
