# The README's commands. CMake is the build; this file only chains set-up, build and run.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build run test bench measure clean

setup:
	bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)

run: build
	@echo "Built $(BUILD)/src/libreadout.so. The command-line host is not there yet; a host calls the library so:"
	@echo "  ocrInit(\"net.prototxt\", \"net.caffemodel\");"
	@echo "  char text[64]; int code = ocrPredict(bytes, size, text, sizeof text);  /* see include/readout.h */"

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# Stage and whole-image benchmarks (Google Benchmark); OpenCV runs on one thread.
bench: build
	$(BUILD)/bench/readout_bench

# Times ocrPredict beside cv::imdecode on every photo of a labels file: make measure LABELS=path/to/labels.tsv
measure: build
	$(BUILD)/bench/measure_photos --repeat 5 $(LABELS)

clean:
	rm -rf $(BUILD)
