# The static Linux program for 64-bit ARM (Debian: g++-aarch64-linux-gnu).
set(cupsize_triplet aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
