# Thin wrapper over the CMake presets; see README.md.
.PHONY: all build run test windows clean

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

clean:
	rm -rf build
