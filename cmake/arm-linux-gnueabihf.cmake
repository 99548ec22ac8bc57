# The static Linux program for 32-bit ARM with hardware floating point, ARMv7
# and later (Debian: g++-arm-linux-gnueabihf).
set(cupsize_triplet arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
