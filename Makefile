# Wraps CMake: `make demo` builds a release and lists the example WADs,
# `make test` builds and runs every test. Each build folder is configured by a
# preset of CMakePresets.json, which `cmake --preset NAME` also takes.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The time that packages and archives carry: the last commit's date.
export SOURCE_DATE_EPOCH ?= $(shell sh packaging/source_date_epoch.sh)

.PHONY: all build configure demo test clean

all: build

configure:
	cmake --preset release -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

demo: build
	cd $(BUILD_DIR)/examples && ../kx2w MAPDEMO
	cd $(BUILD_DIR)/examples && ../kx1w EPIDEMO

# Runs the tests of build folder $(1), $(2) at a time, then says why each
# skipped test skipped.
RUN_TESTS = ctest --test-dir $(1) --output-on-failure -j $(2); status=$$?; \
	cmake -D LOG=$(1)/Testing/Temporary/LastTest.log -P tests/skip_reasons.cmake; exit $$status

test: build
	$(call RUN_TESTS,$(BUILD_DIR),$(JOBS))

clean:
	rm -rf $(BUILD_DIR)

# Installing and packaging. `make install` installs into PREFIX (sudo for
# /usr/local); `make package` makes build/kestrix_VERSION_ARCH.deb and, for
# each Windows build that `make windows` has made, its zip,
# build/kestrix-VERSION-windows-x64.zip or -x86.zip.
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

# Hostile input: the fuzz targets (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer; the level finder's on the platform in memory,
# the zip reader's against its model, the title lumps' parsers') and the
# whole test suite under the same sanitizers.
FUZZ_DIR ?= build-fuzz
SANITIZE_DIR ?= build-sanitize
SECONDS ?= 60
# Inputs stay small, for speed; the corpus replay also runs the larger seeds whole.
FUZZ_MAX_LEN ?= 4096

.PHONY: fuzz-build fuzz fuzz-replay test-sanitize

fuzz-build:
	cmake --preset fuzz -B $(FUZZ_DIR)
	cmake --build $(FUZZ_DIR) -j 4

# Runs each fuzz target for SECONDS seconds on a copy of its seed corpus:
# the level finder's (fuzz/corpus/), the zip reader's (fuzz/zip_corpus/),
# then the title lumps' (fuzz/titles_corpus/).
fuzz: fuzz-build
	rm -rf $(FUZZ_DIR)/corpus && mkdir -p $(FUZZ_DIR)/corpus
	cp fuzz/corpus/* $(FUZZ_DIR)/corpus/
	$(FUZZ_DIR)/fuzz/level_finder_fuzzer -max_total_time=$(SECONDS) -print_final_stats=1 \
	  -max_len=$(FUZZ_MAX_LEN) -artifact_prefix=$(FUZZ_DIR)/ \
	  $(FUZZ_DIR)/corpus
	rm -rf $(FUZZ_DIR)/zip_corpus && mkdir -p $(FUZZ_DIR)/zip_corpus
	cp fuzz/zip_corpus/* $(FUZZ_DIR)/zip_corpus/
	$(FUZZ_DIR)/fuzz/zip_reader_fuzzer -max_total_time=$(SECONDS) -print_final_stats=1 \
	  -max_len=$(FUZZ_MAX_LEN) -artifact_prefix=$(FUZZ_DIR)/zip- \
	  $(FUZZ_DIR)/zip_corpus
	rm -rf $(FUZZ_DIR)/titles_corpus && mkdir -p $(FUZZ_DIR)/titles_corpus
	cp fuzz/titles_corpus/* $(FUZZ_DIR)/titles_corpus/
	$(FUZZ_DIR)/fuzz/titles_fuzzer -max_total_time=$(SECONDS) -print_final_stats=1 \
	  -max_len=$(FUZZ_MAX_LEN) -dict=fuzz/titles.dict -artifact_prefix=$(FUZZ_DIR)/titles- \
	  $(FUZZ_DIR)/titles_corpus

# Runs every input of each seed corpus once (fuzz/CMakeLists.txt's tests).
fuzz-replay: fuzz-build
	ctest --test-dir $(FUZZ_DIR) --output-on-failure

test-sanitize:
	cmake --preset sanitize -B $(SANITIZE_DIR)
	cmake --build $(SANITIZE_DIR) -j 4
	$(call RUN_TESTS,$(SANITIZE_DIR),4)

# kx2w beside cat, deutex and a Python script on huge directories; writes
# bench/results.md and bench/time-vs-entries.png. Takes a few minutes.
.PHONY: bench
bench: build
	bash bench/run_bench.sh $(BUILD_DIR)

# ---- Windows: KX2W.EXE and KX1W.EXE, cross-compiled with mingw-w64 and
# tested under Wine on a virtual X display. `make windows ARCH=i686` builds
# them for 32-bit Windows into build-windows-i686/, ARCH=x86_64 (the default)
# for 64-bit Windows into build-windows-x86_64/; `make test-windows` builds
# and tests both.
WINDOWS_ARCHES = x86_64 i686
WINDOWS_ARCH ?= $(if $(filter command line environment,$(origin ARCH)),$(ARCH),x86_64)
windows_dir = build-windows-$(1)

.PHONY: windows test-windows windows-screenshot icon $(WINDOWS_ARCHES:%=windows-%)

windows: windows-$(WINDOWS_ARCH)

$(WINDOWS_ARCHES:%=windows-%): windows-%:
	cmake --preset windows-$* -B $(call windows_dir,$*)
	cmake --build $(call windows_dir,$*) -j $(JOBS)

# The native build gives mkwad and the terminal programs that the window's
# screens are compared with.
test-windows: $(WINDOWS_ARCHES:%=windows-%) build
	for arch in $(WINDOWS_ARCHES); do \
	  echo "== Windows $$arch"; \
	  timeout 900 bash tests/windows/wine_test.sh $(call windows_dir,$$arch) $(BUILD_DIR) || exit 1; \
	done

# Retakes the README's picture of KX2W.EXE's window after a listing.
windows-screenshot: windows-x86_64 build
	timeout 900 bash tests/windows/wine_test.sh $(call windows_dir,x86_64) $(BUILD_DIR) docs/kx2w-window.png

# Redraws the programs' icon; the Windows build takes the committed file.
icon: build
	$(BUILD_DIR)/mkicon platform/win32/kestrix.ico

# ---- Linux on other architectures: ARCH=aarch64, armhf or s390x, cross-built
# with Debian's cross compilers (cmake/linux-ARCH.cmake) and tested under
# qemu-user-static. The native build gives the tools that the build runs.
ARCH ?= aarch64
ARCH_BUILD_DIR ?= build-$(ARCH)

.PHONY: test-arch

test-arch: build
	cmake --preset linux-$(ARCH) -B $(ARCH_BUILD_DIR) \
	  -DKESTRIX_HOST_TOOLS=$(CURDIR)/$(BUILD_DIR)/host-tools.cmake
	cmake --build $(ARCH_BUILD_DIR) -j $(JOBS)
	$(call RUN_TESTS,$(ARCH_BUILD_DIR),$(JOBS))

# Every artefact of a release, in build-release/: the archives
# kestrix-VERSION-linux-ARCH.tar.gz (the programs linked statically, with
# their pages, the README and the LICENSE; each unpacked and its programs run
# on the example WADs), the Debian package, the two Windows zips and
# SHA256SUMS over them (packaging/release.sh).
RELEASE_DIR ?= build-release
RELEASE_ARCHES ?= x86_64 aarch64 armhf
# Where release-check builds the same source a second time.
RELEASE_CHECK_DIR ?= build-release-check

.PHONY: release release-check

release: build $(WINDOWS_ARCHES:%=windows-%)
	JOBS=$(JOBS) bash packaging/release.sh $(RELEASE_DIR) $(BUILD_DIR) $(RELEASE_ARCHES)

# Builds the release again from a copy of this source in another folder, at
# another time, and checks that it gives the same bytes: the same SHA256SUMS.
release-check: release
	rm -rf $(RELEASE_CHECK_DIR)
	mkdir -p $(RELEASE_CHECK_DIR)/source-copy
	git ls-files -z | xargs -0 tar -cf - | tar -C $(RELEASE_CHECK_DIR)/source-copy -xf -
	$(MAKE) -C $(RELEASE_CHECK_DIR)/source-copy release
	diff $(RELEASE_DIR)/SHA256SUMS $(RELEASE_CHECK_DIR)/source-copy/$(RELEASE_DIR)/SHA256SUMS
	@echo "release-check: the second build in $(RELEASE_CHECK_DIR) gave the same bytes"
	rm -rf $(RELEASE_CHECK_DIR)
