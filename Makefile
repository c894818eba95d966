# The README's commands. CMake is the build; this file only chains set-up, build and run.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build run test clean

setup:
	bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DREADOUT_BUILD_TRAINER=ON
	cmake --build $(BUILD) -j$(JOBS)

run: build
	@echo "Built $(BUILD)/src/libreadout.so. The command-line host is not there yet; a host calls the library so:"
	@echo "  ocrInit(\"net.prototxt\", \"net.caffemodel\");"
	@echo "  char text[64]; int code = ocrPredict(bytes, size, text, sizeof text);  /* see include/readout.h */"

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

clean:
	rm -rf $(BUILD)
