# Thin wrapper over the CMake presets; see README.md.
SHELL := bash
FUZZ_SECONDS ?= 60

.PHONY: all build run test windows package asan fuzz tidy bench clean

all: build

build:
	cmake --preset release
	cmake --build --preset release
	ln -sf build/release/compile_commands.json compile_commands.json

run: build
	./build/release/cupsize

test: build
	ctest --preset release

windows:
	cmake --preset windows
	cmake --build --preset windows

# The .deb from the Linux build and the zip from the Windows one, in build/.
package: build windows
	cd build/release && cpack
	cd build/windows && cpack
	cp build/release/cupsize_*.deb build/windows/cupsize_*_windows.zip build/

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# Each fuzz target for FUZZ_SECONDS (see fuzz/run.sh).
fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz
	fuzz/run.sh $(FUZZ_SECONDS)

# Speed against the floor and the raw conversions (BENCH_RUNS=N for fewer runs).
BENCH_RUNS ?= 200
bench: build
	cmake --build --preset release --target floor number_bench
	bench/process.py build/release/cupsize build/release/floor --runs $(BENCH_RUNS)
	build/release/number_bench --benchmark_min_time=$(if $(filter-out 200,$(BENCH_RUNS)),0.01,0.5)

# clang-tidy over every source file the Linux build compiles.
tidy: build
	git ls-files 'src/*.cpp' 'fuzz/*.cpp' | grep -v '_windows' | \
	  xargs -P 2 -n 4 clang-tidy -p build/release --quiet --extra-arg=-Wno-unknown-warning-option

clean:
	rm -rf build
