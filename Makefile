# Thin wrapper over the CMake presets; see README.md.
SHELL := bash
FUZZ_SECONDS ?= 60

# The targets of targets.txt, each built once into build/<name>/ and tested
# there by the host build (tools/build.sh builds one); the checks beside them.
TARGETS := $(shell sh tools/targets.sh)
SUITES := libcxx gcc11 asan

.PHONY: all deps build run test $(TARGETS) $(SUITES) package fuzz tidy bench bench-web clean

all: build

# Every target, built: first the Debian packages they lack are installed,
# where this is Debian and the user root, unless CUPSIZE_INSTALL=no; what is
# still lacking is named, with the command that installs it, and each target
# that lacks a package is left out (its tests then say what is missing). The
# targets are built two at a time, the host build, the largest, first, so
# that one's configuring overlaps another's compiling; each one's output
# stays together.
# The checks below (libcxx, gcc11, asan, fuzz, package, bench, tidy) each
# install or name their own line of tools/deps.sh the same way.
CUPSIZE_INSTALL ?= yes
install := $(if $(filter no,$(CUPSIZE_INSTALL)),,--install)
build:
	tools/deps.sh $(install) $(TARGETS) || echo "make: the packages were not installed; going on with what this machine has"
	@$(MAKE) --no-print-directory -j2 --output-sync=target host $(filter-out host,$(TARGETS)) or_skip=1
	ln -sf build/host/compile_commands.json compile_commands.json

# The packages of every target and check, as CI installs them.
deps:
	tools/deps.sh $(install) --all

# The program alone: a C++20 compiler, CMake and Ninja are all it needs.
# Warnings are shown, but stop the build only in CI (CUPSIZE_WARNINGS_AS_ERRORS=ON).
run:
	cmake --preset run
	cmake --build build/run --target cupsize
	./build/run/cupsize

# Every test, of every target; then the SHA-256 of each file whose tests
# passed is recorded for make package (tools/tested.py), and a line per
# target tells its tests, their time and what was recorded, or why not.
test: build
	ctest --preset host; status=$$?; python3 tools/tested.py record build/host $(TARGETS); exit $$status

# One target: make host, make portable, ..., make web (the page in build/web:
# serve it with node tools/serve-web.mjs build/web, or open its index.html).
# Inside make build (or_skip set) one that lacks packages is left out, but for
# the host build, which holds every test. A target made from another's
# program (the page, from the WebAssembly one) is built after it.
skip_lacking = $(if $(or_skip),lacking=$$(tools/deps.sh --lacks $(1)) || { echo "$@: not built: it lacks $$lacking"; exit 0; };)
host:
	tools/build.sh $@
$(filter-out host,$(TARGETS)):
	$(call skip_lacking,$@ $^) tools/build.sh $(if $(or_skip),--or-skip) $@
# One reading of the table for all of them: NAME:FROM for each page.
$(foreach rule,$(shell sh tools/targets.sh build | awk '$$2 == "page" {print $$1 ":" $$3}'),\
  $(eval $(subst :,: ,$(rule))))

# The whole test suite with clang and LLVM's libc++, as on macOS and FreeBSD
# (libcxx); with GCC 11, the oldest compiler the code is held to, and its own
# libstdc++ linked in, since the system's newer one would otherwise serve at
# run time (gcc11); and with AddressSanitizer and UndefinedBehaviorSanitizer
# (asan). Each by the preset of its name.
configure = tools/deps.sh $(install) $@ && cmake --preset $@ && cmake --build build/$@
$(SUITES):
	$(configure) && ctest --preset $@

# Each fuzz target for FUZZ_SECONDS (see fuzz/run.sh).
fuzz:
	$(configure) && fuzz/run.sh $(FUZZ_SECONDS)

# Every release artifact in build/, packed from the very files whose tests
# passed (make test first): see tools/package.sh.
package:
	tools/deps.sh $(install) $@
	tools/package.sh

# Speed against the floor in C, interleaved: the portable program held to its
# bounds, the default dynamic one beside it; then the reader and writer against
# raw from_chars and to_chars. BENCH_RUNS=N for fewer runs, and
# BENCH_MIN_TIME=S for the seconds each micro-benchmark runs at least. A
# missed bound fails it; BENCH_BOUNDS=no only reports it.
BENCH_BOUNDS ?= yes
BENCH_RUNS ?= 200
BENCH_MIN_TIME ?= 0.5
bench: build
	tools/deps.sh $(install) $@
	cmake --build build/host --target floor number_bench
	bench/process.py build/host/floor portable=build/portable/cupsize \
	  dynamic=build/host/cupsize --runs $(BENCH_RUNS) $(if $(filter no,$(BENCH_BOUNDS)),--no-bounds)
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
	tools/deps.sh $(install) $@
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
