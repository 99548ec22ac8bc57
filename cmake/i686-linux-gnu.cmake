# The static Linux program for 32-bit x86, any i686 (Debian: g++-i686-linux-gnu).
set(cupsize_triplet i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)

# Floating point stays on the x87 unit, so that the program runs on every
# i686, but with its precision control set to double's 53 bits at start
# (crtprec64.o, as Windows and FreeBSD set it). With the default 64 bits, a
# difference of two girths is rounded twice, first to 64 bits and then to 53
# when it is stored, and can land on the other side of a cup threshold: 15
# less 8.881792667330725e-16 is 14.999999999999998 (cup B) on every other
# machine, but 15 (cup C) that way. -ffloat-store rounds only on stores, so
# it is the double rounding itself, and g++ 12 does not implement
# -fexcess-precision=standard for C++; -msse2 -mfpmath=sse would leave out
# the CPUs without SSE2. The program's only arithmetic is that one
# subtraction and comparisons, where the x87's wider exponent range changes
# nothing: a result beyond double's range is a cup beyond 25 or below 10
# either way.
set(CMAKE_EXE_LINKER_FLAGS_INIT -mpc64)
