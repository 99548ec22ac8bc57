# Thin wrapper over the CMake presets; see README.md.
SHELL := bash
FUZZ_SECONDS ?= 60

# The programs that ship, each one preset built into build/<preset>/: the
# static Linux programs, the Windows ones and the WebAssembly one (the web
# page is made from it, into build/web).
TARGETS := portable aarch64 armhf i686 windows windows-i686 wasi

.PHONY: all build targets run test $(TARGETS) web libcxx package asan fuzz tidy bench bench-web clean

all: build

# Everything that make test runs, built: this machine's build with every test,
# then each target whose tools this machine has (the host build lists them
# in build/host/targets.txt), each once, two at a time, so that one's
# configuring overlaps another's compiling; each one's output stays together.
build:
	cmake --preset host
	cmake --build --preset host
	ln -sf build/host/compile_commands.json compile_commands.json
	$(MAKE) --no-print-directory targets

targets:
	@$(MAKE) --no-print-directory -j2 --output-sync=target \
	  $$(awk '$$1 != "host" {print $$1}' build/host/targets.txt)

# The program alone: a C++20 compiler, CMake and Ninja are all it needs.
# Warnings are shown, but stop the build only in CI (CUPSIZE_WARNINGS_AS_ERRORS=ON).
run:
	cmake --preset run
	cmake --build --preset run
	./build/run/cupsize

# Every test, of every target; then the SHA-256 of each file whose tests all
# passed is recorded for make package (tools/tested.py), and a line per
# target tells its tests, their time and what was recorded.
test: build
	ctest --preset host; status=$$?; python3 tools/tested.py record build/host; exit $$status

# One target: make portable, make aarch64, ..., make wasi.
$(TARGETS):
	cmake --preset $@
	cmake --build --preset $@

# The web page in build/web: serve it with node tools/serve-web.mjs build/web,
# or open build/web/index.html.
web: wasi
	tools/build-web.sh --or-skip build/wasi/cupsize.wasm build/web $$(tools/version.sh)

# The whole suite built with clang and LLVM's libc++, as on macOS and FreeBSD.
libcxx:
	cmake --preset libcxx
	cmake --build --preset libcxx
	ctest --preset libcxx

# Every release artifact in build/, packed from the very files whose tests
# passed (make test first): see tools/package.sh.
package:
	tools/package.sh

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

# Speed against the floor in C, interleaved: the portable program held to its
# bounds, the default dynamic one beside it; then the reader and writer against
# raw from_chars and to_chars. BENCH_RUNS=N for fewer runs, and
# BENCH_MIN_TIME=S for the seconds each micro-benchmark runs at least.
BENCH_RUNS ?= 200
BENCH_MIN_TIME ?= 0.5
bench: build
	cmake --build --preset host --target floor number_bench
	bench/process.py build/host/floor portable=build/portable/cupsize \
	  dynamic=build/host/cupsize --runs $(BENCH_RUNS)
	build/host/number_bench --benchmark_min_time=$(BENCH_MIN_TIME)

# The web page: each file's bytes, the time to the first prompt over cold
# loads at normal and 4x slowed CPU, and the Lighthouse mobile scores.
BENCH_WEB_LOADS ?= 9
bench-web: web
	tools/npm-deps.sh bench/web build/bench-web-deps
	CUPSIZE_WEB_DEPS=build/web-deps CUPSIZE_BENCH_DEPS=build/bench-web-deps \
	  node bench/web/bench.mjs --loads $(BENCH_WEB_LOADS) build/web

# clang-tidy over every source file the Linux build compiles, and over the
# Windows terminal as mingw-w64 compiles it, with mingw's own C++ headers
# (asked of its compiler, whatever its version).
MINGW_CXX := x86_64-w64-mingw32-g++-posix
WINDOWS_SOURCES = $(shell git ls-files 'src/*windows*.cpp')
tidy: build
	git ls-files 'src/*.cpp' 'tests/*.cpp' 'fuzz/*.cpp' | grep -v 'windows' | \
	  xargs -P 2 -n 4 clang-tidy -p build/host --quiet --extra-arg=-Wno-unknown-warning-option \
	    --extra-arg=-I$(CURDIR)/tests
	clang-tidy -p build/windows --quiet --extra-arg=-Wno-unknown-warning-option \
	  --extra-arg=--target=x86_64-w64-mingw32 \
	  $$(echo | $(MINGW_CXX) -x c++ -E -v - 2>&1 | sed -n 's|^ \(/.*/c++[^ ]*\)$$|--extra-arg=-isystem\1|p') \
	  $(WINDOWS_SOURCES)
	tools/npm-deps.sh web build/web-deps
	CUPSIZE_WEB_DEPS=build/web-deps build/web-deps/node_modules/.bin/eslint --max-warnings 0 \
	  web tests/*.mjs tests/web_units tools/*.mjs bench/web eslint.config.mjs

clean:
	rm -rf build
