# The two entry points of the README: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps configure clean bench

run: build
	cd $(BUILD_DIR)/bin && ./melodrix

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

configure: deps
	@test -f $(BUILD_DIR)/CMakeCache.txt || cmake -S . -B $(BUILD_DIR) -G Ninja

deps:
	@scripts/install-deps.sh

bench: build
	@scripts/install-deps.sh --bench
	scripts/bench-program.sh $(BUILD_DIR)
	scripts/run-bench.sh $(BUILD_DIR)
	scripts/bench-search.sh $(BUILD_DIR)
	scripts/bench-songs.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
