# The two commands of the README, and a few more. Each installs what is missing first
# (tools/install-deps TARGET installs what that target needs and nothing else).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build
# The builds run make again under CMake; the folders it enters say nothing to the user.
MAKEFLAGS += --no-print-directory
# Warnings fail the build in CI, so that none is added unseen.
WERROR := $(if $(CI),-DKESTRUM_WERROR=ON,)

.PHONY: all deps configure build test demo install bench fuzz sanitize sanitize-build soak soak-sanitize clean \
	windows windows-test windows-screenshots farm-test

all: build

# Configures a build folder from a preset ($(1)) with further cache settings ($(2)). The output
# is shown only when configuring fails.
define configure
	@log=$$(cmake --preset $(1) $(2) 2>&1) || { printf '%s\n' "$$log" >&2; \
	  echo "make: configuring the $(1) build failed (output above)" >&2; exit 1; }
endef

deps:
	@tools/install-deps test

configure: deps
	$(call configure,default,-DKESTRUM_TESTS=ON $(WERROR))

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds what the tests run (their programs, the fixture modules, the plug-in and the host
# program) and runs every test case; `ctest -R NAME` in $(BUILD) runs single cases.
test: configure
	@cmake --build $(BUILD) -j $(JOBS) --target kestrum_tests
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The demo needs the host program and the plug-in only. A build folder that is not configured
# yet is configured without the tests, which need GoogleTest; an existing one keeps its setting.
demo:
	@tools/install-deps demo
	$(call configure,default,$(if $(wildcard $(BUILD)/CMakeCache.txt),,-DKESTRUM_TESTS=OFF))
	@cmake --build $(BUILD) -j $(JOBS) --target minihost_app kestrum
	@tools/demo $(BUILD)

# Installs the program, the host library and the plug-in under PREFIX (bin/, lib/, plugins/).
PREFIX ?= /usr/local
install:
	@tools/install-deps demo
	$(call configure,default,$(if $(wildcard $(BUILD)/CMakeCache.txt),,-DKESTRUM_TESTS=OFF))
	@cmake --build $(BUILD) -j $(JOBS) --target minihost_app kestrum
	@cmake --install $(BUILD) --prefix "$(PREFIX)"

bench:
	@tools/install-deps bench
	$(call configure,default,-DKESTRUM_TESTS=ON)
	@cmake --build $(BUILD) -j $(JOBS)
	@tools/bench $(BUILD)

# The sanitizer build (clang): the test suite under the address and undefined-behaviour
# sanitizers with leaks reported, and the libFuzzer targets, all in build-sanitize.
SANITIZE_BUILD := build-sanitize
FUZZ_SECONDS ?= 60
FUZZ_FINDINGS ?= fail
# intercept_tls_get_addr=0: this clang's runtime takes a thread-local block that glibc happens to
# place 16 bytes into a page for the header of glibc 2.19's blocks, reads a start and a size
# from the two words before it, and the leak checker's tracer then dies scanning that range at
# the program's exit ("Tracer caught signal 11"). Where blocks land depends on the lengths of
# paths, so it strikes one checkout and not another, every time. Without the interception the
# leak checker does not scan the thread-local blocks of libraries opened at run time.
export ASAN_OPTIONS ?= detect_leaks=1:strict_string_checks=1:check_initialization_order=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0

sanitize-build:
	@tools/install-deps sanitize
	$(call configure,sanitize)
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

sanitize: sanitize-build
	@tools/sanitize-tests $(SANITIZE_BUILD) $(JOBS)

# Runs every fuzz target for FUZZ_SECONDS on a copy of its seed corpus (fuzz/corpus/TARGET),
# JOBS targets at a time; new inputs go to $(SANITIZE_BUILD)/fuzz-corpus, findings to
# $(SANITIZE_BUILD)/fuzz-findings.
fuzz:
	@tools/install-deps fuzz
	$(call configure,sanitize)
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target fuzz_targets
	@FUZZ_FINDINGS=$(FUZZ_FINDINGS) FUZZ_JOBS=$(JOBS) tools/run-fuzzers $(SANITIZE_BUILD) $(FUZZ_SECONDS)

# Long runs with the resident memory watched (soak/): 600 fields of a 1920x1080 sequence and
# 200 clicks of the editor's Reload button. soak-sanitize runs them in the sanitizer build,
# where the leak checker reports at exit.
soak: configure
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
	$(call configure,windows)
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The plug-in's editor pages as Wine draws them: out/windows/bitmap-page.png and time-page.png.
windows-screenshots: windows
	@tools/windows-screenshots $(WINDOWS_BUILD) out/windows

# The cross-platform checks compare with the Linux build, which this builds first.
windows-test: windows build
	@tools/windows-test $(WINDOWS_BUILD) --linux $(BUILD)

# The farm render on a single-node Slurm cluster that the test starts on this machine (as root;
# it skips with a message where the daemons cannot start): a 4-task job array against one
# process, a task lost mid-render then resubmitted, odd output names, movies out of the array
# against one process's movie, a failing task retried, and the status at each stage.
farm-test: build
	@tools/install-deps farm
	@status=0; tests/farm/slurm_render_test.sh $(BUILD) || status=$$?; \
	  if [ $$status -eq 77 ]; then echo "farm-test: skipped"; else exit $$status; fi

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(WINDOWS_BUILD)
