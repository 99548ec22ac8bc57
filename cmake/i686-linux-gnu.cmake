# The static Linux program for 32-bit x86, any i686 (Debian: g++-i686-linux-gnu).
set(cupsize_triplet i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
# The x87 unit at double's 53 bits from the start (crtprec64.o, as Windows and
# FreeBSD set it): see doc/HACKING.md, "Platforms and presets".
set(CMAKE_EXE_LINKER_FLAGS_INIT -mpc64)
