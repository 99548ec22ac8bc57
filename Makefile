# The front door: a rule a step of tools/lifecycle.py, which reads the table of
# targets, targets.json (doc/HACKING.md, "Make a release"). make run needs
# g++, CMake, Ninja and make alone; the rest needs python3 too, which as root
# it installs where it is missing, unless CUPSIZE_INSTALL=no.
SHELL := bash
LIFE = $(if $(shell command -v python3),,$(if $(filter no,$(CUPSIZE_INSTALL)),,apt-get update -qq && apt-get install -y -qq python3 &&)) python3 tools/lifecycle.py
TARGETS := $(sort web $(shell python3 tools/lifecycle.py names 2> /dev/null))
CHECKS := deps libcxx gcc11 asan fuzz tidy package sign bench bench-web mutate-web
.PHONY: all build run test clean $(TARGETS) $(CHECKS)

all: build
run:; cmake --preset run && cmake --build build/run --target cupsize && ./build/run/cupsize
build:; $(LIFE) build
test: build; $(LIFE) test
$(TARGETS):; $(LIFE) build $@
# A target's name, where no python3 lists them yet.
.DEFAULT:; $(LIFE) build $@
deps:; $(LIFE) deps --install --all
tidy bench: build; $(LIFE) $@
bench-web mutate-web: web; $(LIFE) $@
libcxx gcc11 asan fuzz package sign:; $(LIFE) $@
clean:; rm -rf build
