// One calculation: banner, the two girths, the sizes and the reference sheet.
#pragma once

void core();
