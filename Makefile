# Wraps CMake: `make demo` builds a release and lists the example WADs,
# `make test` builds and runs every test.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build configure demo test clean

all: build

configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

demo: build
	cd $(BUILD_DIR)/examples && ../kx2w MAPDEMO
	cd $(BUILD_DIR)/examples && ../kx1w EPIDEMO

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)

# kx2w beside cat, deutex and a Python script on huge directories; writes
# bench/results.md and bench/time-vs-entries.png. Takes a few minutes.
.PHONY: bench
bench: build
	bash bench/run_bench.sh $(BUILD_DIR)
