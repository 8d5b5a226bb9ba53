# Two commands for a new machine:
#   make demo   installs what is missing, builds, installs into build/install
#               and shows TQ7 on an example file in octave-cli
#   make test   installs what is missing, builds and runs every test tier
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
PREFIX ?= $(BUILD)/install
JOBS ?= $(shell nproc)
WERROR ?= OFF

.PHONY: all deps build install test unit-sanitized demo clean

all: build

deps:
	@scripts/install-deps.sh core

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ7_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The unit tier once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails the run.
unit-sanitized: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTQ7_WERROR=ON -DTQ7_SANITIZE=ON -DTQ7_BUILD_MODULE=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

test: WERROR = ON
test: build unit-sanitized
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: install
	octave-cli --norc --no-history --eval "addpath('$(abspath $(PREFIX))'); cd('$(CURDIR)/examples'); \
	  [data, comment] = TQ7('run12.vok'), [data, comment] = TQ7('grid.vok'), \
	  disp('Installed in $(abspath $(PREFIX)); try: help TQ7')"

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)

# Benchmarks of the two sample-matrix builders and an Octave-level timing,
# built in their own folder with the module's optimisation (-O2). Not part of
# make test: timings are noisy. The build's output goes to a log, shown only
# when the build fails.
BENCH_BUILD ?= build-bench

.PHONY: bench bench-clean

bench:
	@scripts/install-deps.sh core bench
	@mkdir -p $(BENCH_BUILD)
	@echo "bench: building in $(BENCH_BUILD), log in $(BENCH_BUILD)/build.log"
	@{ cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
	     -DTQ7_BUILD_TESTS=OFF -DTQ7_BUILD_BENCH=ON && \
	   cmake --build $(BENCH_BUILD) -j $(JOBS) && \
	   cmake --install $(BENCH_BUILD) --prefix $(BENCH_BUILD)/install; } > $(BENCH_BUILD)/build.log 2>&1 \
	  || { cat $(BENCH_BUILD)/build.log; exit 1; }
	@cd $(BENCH_BUILD) && octave-cli --norc --no-history --no-window-system --eval \
	  "addpath('$(abspath $(BENCH_BUILD))/install'); addpath('$(CURDIR)/bench'); octave_bench('$(abspath $(BENCH_BUILD))')"
	@$(BENCH_BUILD)/bench/gateway_bench

clean: bench-clean
bench-clean:
	rm -rf $(BENCH_BUILD)
