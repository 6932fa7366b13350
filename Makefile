# The two entry points of the README: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Extra CMake settings for a configure, e.g. CMAKE_FLAGS=-DMELODRIX_WERROR=ON.
CMAKE_FLAGS ?=
# Extra ctest settings for `make test`, e.g. CTEST_ARGS="-R Stage".
CTEST_ARGS ?=

.PHONY: run test build deps configure clean bench format check-format test-sanitize test-tsan fuzz package install tidy check-layers

# Only the program and what it runs on: the catalogues, which the pack tool makes. The
# tests are built by `make test`.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target melodrix catalogues
	cd $(BUILD_DIR)/bin && ./melodrix

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The Debian package, as $(BUILD_DIR)/melodrix_<version>_<arch>.deb.
package: build
	cmake --build $(BUILD_DIR) --target package

# Installs under PREFIX (default /usr/local; e.g. make install PREFIX=$$HOME/.local).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Configures once; settings given in CMAKE_FLAGS are applied to an existing build too.
configure: deps
	@if [ ! -f $(BUILD_DIR)/CMakeCache.txt ] || [ -n "$(CMAKE_FLAGS)" ]; then \
		cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS); fi

deps:
	@scripts/install-deps.sh

# The test suite once more under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build folder of its own. The real-input suite, which drives the program through an X
# server and spends its time waiting on it, runs in `make test` only: the widget tests
# take the same pages through the sanitizers.
test-sanitize:
	$(MAKE) test BUILD_DIR=build-sanitize CTEST_ARGS="-LE input $(CTEST_ARGS)" \
		CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DMELODRIX_SANITIZE=ON -DMELODRIX_WERROR=ON $(CMAKE_FLAGS)"

# The core and platform tests, the search stress test among them, under ThreadSanitizer,
# built with clang in a build folder of its own (only what those tests need).
TSAN_DIR ?= build-tsan
test-tsan:
	@scripts/install-deps.sh --fuzz
	@if [ ! -f $(TSAN_DIR)/CMakeCache.txt ] || [ -n "$(CMAKE_FLAGS)" ]; then \
		cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
			-DMELODRIX_TSAN=ON $(CMAKE_FLAGS); fi
	cmake --build $(TSAN_DIR) -j $(JOBS) --target core_tests platform_tests melodrix-pack
	cd $(TSAN_DIR) && QT_QPA_PLATFORM=offscreen \
		TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
		ctest -L 'core|platform' --output-on-failure -j $(JOBS)

bench:
	@scripts/install-deps.sh --bench
	$(MAKE) build CMAKE_FLAGS="-DMELODRIX_BUILD_BENCH=ON $(CMAKE_FLAGS)"
	scripts/bench-program.sh $(BUILD_DIR)
	scripts/run-bench.sh $(BUILD_DIR)
	scripts/bench-search.sh $(BUILD_DIR)
	scripts/bench-index.sh $(BUILD_DIR)
	scripts/bench-cold-search.sh $(BUILD_DIR)
	scripts/bench-songs.sh $(BUILD_DIR)
	scripts/bench-hostile.sh $(BUILD_DIR)
	scripts/bench-import.sh $(BUILD_DIR)
	scripts/bench-sets.sh $(BUILD_DIR)
	/usr/bin/python3 bench/band_bench.py $(BUILD_DIR)/bin

# Every fuzz target for FUZZ_SECONDS each, built with clang in a build folder of its own.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz:
	@scripts/install-deps.sh --fuzz
	JOBS=$(JOBS) scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The static-analysis pass: clang-tidy with the checks of .clang-tidy, over the built tree.
tidy: build
	@scripts/install-deps.sh --tidy
	JOBS=$(JOBS) scripts/tidy.sh $(BUILD_DIR)

# Includes run only down the floors (core folders in their order, platform, the shared gui
# folders, the pages), and no folder's files include each other in a loop.
check-layers:
	scripts/check-layers.py

check-format:
	@scripts/install-deps.sh
	scripts/format.sh

format:
	scripts/format.sh --fix

clean:
	rm -rf $(BUILD_DIR) build-sanitize build-fuzz build-tsan
