# The README's commands. CMake is the build; this file only chains set-up, build and run.
BUILD ?= build
JOBS ?= $(shell nproc)

SANITIZED_BUILD ?= build-sanitized
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
PHOTO ?= examples/real/energy-meter-2.jpg

.PHONY: setup build run test test-sanitized fuzz bench measure reliability serve-load serve-attack clean

setup:
	bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DREADOUT_BUILD_TRAINER=ON
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/cli/readout --help
	@if [ -d examples ]; then $(BUILD)/cli/readout examples/; else echo "(no examples/ folder: nothing to read)"; fi

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The whole suite under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer.
test-sanitized: setup
	cmake -S . -B $(SANITIZED_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREADOUT_SANITIZE=ON
	cmake --build $(SANITIZED_BUILD) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan-suppressions.txt \
	  ctest --test-dir $(SANITIZED_BUILD) --output-on-failure -j$(JOBS)

# Each fuzzer for FUZZ_SECONDS, from the committed seeds and regression inputs; new finds go to $(FUZZ_BUILD).
fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DREADOUT_FUZZ=ON -DREADOUT_BUILD_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target readout_predict_fuzzer readout_init_fuzzer readout_scan_fuzzer \
	  readout_reader_fuzzer
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Stage and whole-image benchmarks (Google Benchmark); OpenCV runs on one thread.
bench: build
	$(BUILD)/bench/readout_bench

# Times ocrPredict beside cv::imdecode on every photo of a labels file: make measure LABELS=path/to/labels.tsv
measure: build
	$(BUILD)/bench/measure_photos --repeat 5 $(LABELS)

# Hostile inputs, each read in a process of its own: input, code, time and peak memory (docs/reliability.md's table).
reliability: build
	$(BUILD)/bench/readout-reliability

# readout serve over loopback with 1, 4 and 16 clients, and its memory over 10,000 requests: make serve-load PHOTOS=DIR
serve-load: build
	$(BUILD)/bench/serve-load $(PHOTOS)

# readout serve against 300 connections each of slow heads, trickled bodies and idle keep-alive clients while a
# photo is posted every half second, then 4 connections of 100 MB of header lines: make serve-attack [PHOTO=FILE]
serve-attack: build
	$(BUILD)/bench/serve-attack $(PHOTO)

clean:
	rm -rf $(BUILD) $(SANITIZED_BUILD) $(FUZZ_BUILD)
