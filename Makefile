# The two commands of the README, and a few more. Each installs what is missing first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build

.PHONY: all deps configure build test demo bench fuzz sanitize sanitize-build soak soak-sanitize clean \
	windows windows-test

all: build

deps:
	@tools/install-deps test

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@tools/demo $(BUILD)

bench: build
	@tools/install-deps bench
	@cmake --preset default >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@tools/bench $(BUILD)

# The sanitizer build (clang): the test suite under the address and undefined-behaviour
# sanitizers with leaks reported, and the libFuzzer targets, all in build-sanitize.
SANITIZE_BUILD := build-sanitize
FUZZ_SECONDS ?= 60
FUZZ_FINDINGS ?= fail
export ASAN_OPTIONS ?= detect_leaks=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0

sanitize-build:
	@tools/install-deps sanitize
	@cmake --preset sanitize >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

sanitize: sanitize-build
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

# Runs every fuzz target for FUZZ_SECONDS on a copy of its seed corpus (fuzz/corpus/TARGET);
# new inputs go to $(SANITIZE_BUILD)/fuzz-corpus, findings to $(SANITIZE_BUILD)/fuzz-findings.
fuzz: sanitize-build
	@FUZZ_FINDINGS=$(FUZZ_FINDINGS) tools/run-fuzzers $(SANITIZE_BUILD) $(FUZZ_SECONDS)

# Long runs with the resident memory watched (soak/): 600 fields of a 1920x1080 sequence and
# 200 clicks of the editor's Reload button. soak-sanitize runs them in the sanitizer build,
# where the leak checker reports at exit.
soak: build
	@cmake --build $(BUILD) -j $(JOBS) --target kestrum-soak
	@$(BUILD)/bin/kestrum-soak

soak-sanitize: sanitize-build
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target kestrum-soak
	@$(SANITIZE_BUILD)/bin/kestrum-soak

# The 32-bit Windows build (mingw-w64) in build-windows, and its tests under Wine (a prefix in
# build-windows, one kept-alive wineserver and one Xvfb display for the whole run).
WINDOWS_BUILD := build-windows

windows:
	@tools/install-deps windows
	@cmake --preset windows >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

windows-test: windows
	@tools/windows-test $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz $(WINDOWS_BUILD)
