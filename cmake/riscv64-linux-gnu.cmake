# The static Linux program for 64-bit RISC-V, RV64GC with the LP64D calling
# convention, as Debian and the boards' systems build (Debian:
# g++-riscv64-linux-gnu).
set(cupsize_triplet riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
