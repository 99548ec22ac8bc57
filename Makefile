# The front door: a rule a step of tools/lifecycle.py, which reads the table of
# targets, targets.json (doc/HACKING.md, "Make a release"). make run needs
# g++, CMake, Ninja and make alone; the rest needs python3 too, which as root
# it installs where it is missing, unless CUPSIZE_INSTALL=no.
SHELL := bash
LIFE = $(if $(shell command -v python3),,$(if $(filter no,$(CUPSIZE_INSTALL)),,apt-get update -qq && apt-get install -y -qq python3 &&)) python3 tools/lifecycle.py
CHECKS := deps libcxx gcc11 asan fuzz tidy package sign bench bench-web mutate-web
.PHONY: all build run test clean web $(CHECKS)

all: build
run:; cmake --preset run && cmake --build build/run --target cupsize && ./build/run/cupsize
build:; $(LIFE) build
test: build; $(LIFE) test
# make NAME, for any name without a rule of its own, builds the target NAME;
# web is named here, as the folder web/ would otherwise stand for it.
web .DEFAULT:; $(LIFE) build $@
deps:; $(LIFE) deps --install --all
tidy bench: build; $(LIFE) $@
bench-web mutate-web: web; $(LIFE) $@
libcxx gcc11 asan fuzz package sign:; $(LIFE) $@
clean:; rm -rf build
