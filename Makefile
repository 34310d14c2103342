# SPDX-License-Identifier: GPL-3.0-or-later
# The user's entry point: `make run` and `make test` install what is missing,
# configure, build, and then run or test.
PRESET ?= $(if $(filter true,$(CI)),ci,default)
BUILD_DIR := build/$(PRESET)
PREFIX ?= /usr/local

.PHONY: all deps configure build run test pot asan tsan stress format-check fuzz bench clean install uninstall deb repro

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

# The texts to translate: po/arvendo.pot extracted from the sources and merged
# into every po/<lang>.po, where new texts wait with an empty msgstr.
pot: deps $(BUILD_DIR)/build.ninja
	cmake --build --preset $(PRESET) --target pot

asan:
	@$(MAKE) --no-print-directory PRESET=asan test

# The tests that run longer for rarer faults (the save killed 1 000 times).
stress: build
	ctest --preset $(if $(filter ci,$(PRESET)),stress-ci,stress)

# The logic that reads on several threads (the search, the school listing,
# the books, the roll log, the import's batched writes), under ThreadSanitizer.
tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan

# Every C++ file of the repository as clang-format writes it.
format-check: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

# The readers' libFuzzer programs (clang, its own build in build/fuzz), each
# run for FUZZ_SECONDS; fails on any finding. Under CI clang's warnings are
# errors too.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz -DARVENDO_WERROR=$(if $(filter true,$(CI)),ON,OFF)
	cmake --build --preset fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzz build/fuzz

bench: build
	@scripts/run-bench $(BUILD_DIR)

# `make install` puts Arvendo under PREFIX (default /usr/local; run it with
# sudo there, or PREFIX=$$HOME/.local); DESTDIR stages it elsewhere.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Removes what the last `make install` of this build put in place.
uninstall:
	cmake --build $(BUILD_DIR) --target uninstall

# The Debian packages, build/<preset>/arvendo_<version>_<arch>.deb and its
# -dbgsym, built by dpkg-buildpackage from debian/ in a copy of the checkout;
# lintian --pedantic checks them, and fails the target on any tag.
deb: deps
	scripts/build-deb $(BUILD_DIR)

# Two builds of the last commit in two clean clones give the same .deb bytes.
repro: deps
	scripts/check-repro

clean:
	rm -rf build
