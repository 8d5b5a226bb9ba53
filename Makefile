# Two commands for a new machine:
#   make demo   installs what is missing, builds, installs into build/install
#               and shows TQ7 on an example file in octave-cli
#   make test   installs what is missing, builds and runs every test tier,
#               the Windows build under Wine included (make windows), and
#               makes and checks the release packages (make dist)
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
WINDOWS_BUILD ?= build-windows
WINDOWS_PREFIX ?= $(WINDOWS_BUILD)/install
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
PREFIX ?= $(BUILD)/install
JOBS ?= $(shell nproc)
WERROR ?= OFF

.PHONY: all deps build install test sanitize fuzz windows dist demo clean

all: build

deps:
	@scripts/install-deps.sh core

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ7_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The unit tier, then the Octave end-to-end tier, built with AddressSanitizer
# and UndefinedBehaviorSanitizer; octave-cli runs the sanitized module and
# stand-in with the sanitizer runtimes preloaded. Any report fails the run.
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTQ7_WERROR=ON -DTQ7_SANITIZE=ON -DTQ7_BUILD_MODULE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir $(SANITIZE_BUILD) -L unit --output-on-failure -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) -L e2e --output-on-failure -j $(JOBS)

# The libFuzzer targets, built with clang in $(FUZZ_BUILD), each run for
# FUZZ_SECONDS from its seed corpus in fuzz/corpus; any finding fails the
# run. New inputs and crash artifacts stay in $(FUZZ_BUILD)/fuzz.
fuzz:
	@scripts/install-deps.sh core clang
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTQ7_WERROR=ON -DTQ7_SANITIZE=ON -DTQ7_FUZZ=ON -DTQ7_BUILD_MODULE=OFF -DTQ7_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target tq7_fuzz_targets
	ctest --test-dir $(FUZZ_BUILD) -L fuzz --output-on-failure -j 3

# The Windows module, cross-built with MinGW-w64: the unit tier and the
# Windows end-to-end tier run under Wine, in a prefix inside the build and
# in one Wine session that the test run starts and ends. Installs
# TQ7.mexw64, TQ7.m, tq7_check.m and VokDll.dll into WINDOWS_PREFIX.
windows:
	@scripts/install-deps.sh windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ7_WERROR=$(WERROR)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)
	cmake --install $(WINDOWS_BUILD) --prefix $(WINDOWS_PREFIX)

# The release packages into dist/: TQ7-<version>-win64.zip from the Windows
# build (whose tests check it), tq7-<version>.tar.gz (the Octave package) and
# TQ7-<version>-src.tar.gz from this one, after their checks (label dist).
VERSION := $(firstword $(file < VERSION))
DIST_PACKAGES := $(BUILD)/packages/tq7-$(VERSION).tar.gz $(BUILD)/packages/TQ7-$(VERSION)-src.tar.gz \
  $(WINDOWS_BUILD)/packages/TQ7-$(VERSION)-win64.zip

dist: build windows
	ctest --test-dir $(BUILD) -L dist --output-on-failure -j $(JOBS)
	cmake -E rm -rf dist
	cmake -E make_directory dist
	cmake -E copy $(DIST_PACKAGES) dist
	@echo "dist: $(notdir $(DIST_PACKAGES))"

test: WERROR = ON
test: FUZZ_SECONDS = 20
test: build sanitize fuzz windows dist
	ctest --test-dir $(BUILD) -LE dist --output-on-failure -j $(JOBS)

demo: install
	octave-cli --norc --no-history --eval "addpath('$(abspath $(PREFIX))'); cd('$(CURDIR)/examples'); \
	  [data, comment] = TQ7('run12.vok'), [data, comment] = TQ7('grid.vok'), \
	  disp('Installed in $(abspath $(PREFIX)); try: help TQ7')"

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) dist

# Benchmarks of the two sample-matrix builders and an Octave-level timing,
# built in their own folder with the module's optimisation (-O2). Not part of
# make test: timings are noisy. The build's output goes to a log, shown only
# when the build fails. The folders reach the commands as environment
# variables, never as command text. gateway_bench runs twice: with glibc's
# default allocator policy (the headline figures) and with a fixed one,
# labelled so.
BENCH_BUILD ?= build-bench

.PHONY: bench bench-clean

bench: export TQ7_BENCH_DIR = $(abspath $(BENCH_BUILD))
bench: export TQ7_SOURCE_DIR = $(CURDIR)
bench:
	@scripts/install-deps.sh core bench
	@mkdir -p "$$TQ7_BENCH_DIR"
	@echo "bench: building in $$TQ7_BENCH_DIR, log in $$TQ7_BENCH_DIR/build.log"
	@{ cmake -S "$$TQ7_SOURCE_DIR" -B "$$TQ7_BENCH_DIR" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
	     -DTQ7_BUILD_TESTS=OFF -DTQ7_BUILD_BENCH=ON && \
	   cmake --build "$$TQ7_BENCH_DIR" -j $(JOBS) && \
	   cmake --install "$$TQ7_BENCH_DIR" --prefix "$$TQ7_BENCH_DIR/install"; } > "$$TQ7_BENCH_DIR/build.log" 2>&1 \
	  || { cat "$$TQ7_BENCH_DIR/build.log"; exit 1; }
	@cd "$$TQ7_BENCH_DIR" && octave-cli --norc --no-history --no-window-system --eval \
	  "d = getenv('TQ7_BENCH_DIR'); addpath(fullfile(d, 'install')); \
	   addpath(fullfile(getenv('TQ7_SOURCE_DIR'), 'bench')); octave_bench(d)"
	@"$$TQ7_BENCH_DIR/bench/gateway_bench"
	@"$$TQ7_BENCH_DIR/bench/gateway_bench" --allocator=fixed --benchmark_repetitions=9

bench-clean: export TQ7_BENCH_DIR = $(BENCH_BUILD)
bench-clean:
	rm -rf "$$TQ7_BENCH_DIR"
