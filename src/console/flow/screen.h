// The calculation screen, core: banner, the two girths, the sizes and the reference sheet.
#pragma once

// Runs one calculation; false when input ended at one of its prompts.
bool core();
