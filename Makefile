# Thin wrapper over the CMake presets; see README.md.
SHELL := bash
FUZZ_SECONDS ?= 60

.PHONY: all build run test windows wasi web libcxx package asan fuzz tidy bench bench-web clean

all: build

# Everything that make test runs, built.
build:
	cmake --preset release
	cmake --build --preset release
	ln -sf build/release/compile_commands.json compile_commands.json

# The program alone: a C++20 compiler, CMake and Ninja are all it needs.
run:
	cmake --preset run
	cmake --build --preset run
	./build/run/cupsize

test: build
	ctest --preset release

windows:
	cmake --preset windows
	cmake --build --preset windows

# build/wasi/cupsize.wasm; run it with: node tools/wasi-run.mjs build/wasi/cupsize.wasm
wasi:
	cmake --preset wasi
	cmake --build --preset wasi

# The web page in build/web: serve it with node tools/serve-web.mjs build/web,
# or open build/web/index.html.
web: wasi
	tools/build-web.sh build/wasi/cupsize.wasm build/web $(VERSION)

# The whole suite built with clang and LLVM's libc++, as on macOS and FreeBSD.
libcxx:
	cmake --preset libcxx
	cmake --build --preset libcxx
	ctest --preset libcxx

# Every release artifact in build/: the .deb and .rpm from the Linux build,
# the tarball of the static program, the Windows zip, the web page's zip, and
# their checksums.
VERSION := $(shell awk '/^project/ {print $$3}' CMakeLists.txt)
package: build windows web
	cmake --preset portable
	cmake --build --preset portable
	rm -f build/release/cupsize[_-]*.{deb,rpm} build/portable/cupsize_*.tar.gz build/windows/cupsize_*.zip
	cd build/release && cpack
	cd build/portable && cpack
	cd build/windows && cpack
	cp build/release/cupsize_$(VERSION)_amd64.deb build/release/cupsize-$(VERSION)-1.x86_64.rpm \
	  build/windows/cupsize_$(VERSION)_windows.zip build/
	cp build/portable/cupsize_$(VERSION).tar.gz build/cupsize_$(VERSION)_linux_x86_64.tar.gz
	rm -f build/cupsize_$(VERSION)_web.zip
	cd build/web && python3 -m zipfile -c ../cupsize_$(VERSION)_web.zip *
	cd build && sha256sum cupsize_$(VERSION)_amd64.deb cupsize-$(VERSION)-1.x86_64.rpm \
	  cupsize_$(VERSION)_linux_x86_64.tar.gz cupsize_$(VERSION)_windows.zip \
	  cupsize_$(VERSION)_web.zip > SHA256SUMS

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
# raw from_chars and to_chars (BENCH_RUNS=N for fewer runs).
BENCH_RUNS ?= 200
bench: build
	cmake --preset portable
	cmake --build --preset portable
	cmake --build --preset release --target floor number_bench
	bench/process.py build/release/floor portable=build/portable/cupsize \
	  dynamic=build/release/cupsize --runs $(BENCH_RUNS)
	build/release/number_bench --benchmark_min_time=$(if $(filter-out 200,$(BENCH_RUNS)),0.01,0.5)

# The web page: each file's bytes, the time to the first prompt over cold
# loads at normal and 4x slowed CPU, and the Lighthouse mobile scores.
BENCH_WEB_LOADS ?= 9
bench-web: web
	tools/npm-deps.sh bench/web build/bench-web-deps
	CUPSIZE_WEB_DEPS=build/web-deps CUPSIZE_BENCH_DEPS=build/bench-web-deps \
	  node bench/web/bench.mjs --loads $(BENCH_WEB_LOADS) build/web

# clang-tidy over every source file the Linux build compiles, and over the
# Windows terminal as mingw-w64 compiles it, with mingw's headers.
MINGW_CXX_INCLUDE := /usr/lib/gcc/x86_64-w64-mingw32/12-posix/include/c++
tidy: build windows
	git ls-files 'src/*.cpp' 'tests/*.cpp' 'fuzz/*.cpp' | grep -v '_windows' | \
	  xargs -P 2 -n 4 clang-tidy -p build/release --quiet --extra-arg=-Wno-unknown-warning-option \
	    --extra-arg=-I$(CURDIR)/tests
	clang-tidy -p build/windows --quiet --extra-arg=-Wno-unknown-warning-option \
	  --extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-isystem$(MINGW_CXX_INCLUDE) \
	  --extra-arg=-isystem$(MINGW_CXX_INCLUDE)/x86_64-w64-mingw32 src/console/term/term_windows.cpp
	tools/npm-deps.sh web build/web-deps
	CUPSIZE_WEB_DEPS=build/web-deps build/web-deps/node_modules/.bin/eslint --max-warnings 0 \
	  web tests/*.mjs tests/web_units tools/*.mjs bench/web eslint.config.mjs

clean:
	rm -rf build
