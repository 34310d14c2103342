# The user's entry point: `make run` and `make test` install what is missing,
# configure, build, and then run or test.
PRESET ?= $(if $(filter true,$(CI)),ci,default)
BUILD_DIR := build/$(PRESET)

.PHONY: all deps configure build run test asan bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja: | deps
	cmake --preset $(PRESET)

configure: deps
	cmake --preset $(PRESET)

build: deps $(BUILD_DIR)/build.ninja
	cmake --build --preset $(PRESET)

run: build
	@scripts/run-app $(BUILD_DIR)/arvendo

test: build
	ctest --preset $(PRESET)

asan:
	@$(MAKE) --no-print-directory PRESET=asan test

bench: build
	@scripts/run-bench $(BUILD_DIR)

clean:
	rm -rf build
