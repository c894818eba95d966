# The README's commands. CMake is the build; this file only chains set-up, build and run.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build run test clean

setup:
	bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/cli/readout --help
	@if [ -d examples ]; then $(BUILD)/cli/readout examples/; else echo "(no examples/ folder: nothing to read)"; fi

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

clean:
	rm -rf $(BUILD)
