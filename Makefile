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

# Installing and packaging. `make install` installs into PREFIX (sudo for
# /usr/local); `make package` makes build/kestrix_VERSION_ARCH.deb and, when
# `make windows` has built the Windows programs, the zip in build-windows/.
PREFIX ?= /usr/local

.PHONY: install package

# Builds first only when nothing is built, so that `sudo make install` after
# `make build` leaves the build tree to its owner.
install:
	test -f $(BUILD_DIR)/cmake_install.cmake || $(MAKE) build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: build
	cmake --build $(BUILD_DIR) --target package
	cmake --build $(BUILD_DIR) --target windows_zip
