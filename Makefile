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

# ---- Windows: KX2W.EXE and KX1W.EXE, cross-compiled with mingw-w64 and
# tested under Wine on a virtual X display.
WINDOWS_BUILD_DIR ?= build-windows

.PHONY: windows test-windows windows-screenshot icon

windows:
	cmake -S . -B $(WINDOWS_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DKESTRIX_PLATFORM=win32 -DKESTRIX_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)

# The native build gives mkwad and the terminal programs that the window's
# screens are compared with.
test-windows: windows build
	timeout 900 bash tests/windows/wine_test.sh $(WINDOWS_BUILD_DIR) $(BUILD_DIR)

# Retakes the README's picture of KX2W.EXE's window after a listing.
windows-screenshot: windows build
	timeout 900 bash tests/windows/wine_test.sh $(WINDOWS_BUILD_DIR) $(BUILD_DIR) docs/kx2w-window.png

# Redraws the programs' icon; the Windows build takes the committed file.
icon: build
	$(BUILD_DIR)/mkicon platform/win32/kestrix.ico
