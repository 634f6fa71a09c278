# The two commands of the README, and what they need.
#
#   make example   builds the library and runs the example programs, and draws the phase diagram of
#                  examples/diagram.c with gnuplot where it is installed
#   make test      runs every test on the optimised build and on a checked one (AddressSanitizer,
#                  UndefinedBehaviorSanitizer, bounds checks), with warnings as errors, and checks
#                  the format of the sources
#
# Each first installs, from Debian's packages, whatever the build needs and the machine lacks.

MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
RELEASE := build
CHECKED := build-checked

# Debian packages, each with a file that shows it is there.
PACKAGES := cmake:/usr/bin/cmake g++:/usr/bin/g++ make:/usr/bin/make \
  libgtest-dev:/usr/include/gtest/gtest.h libgmock-dev:/usr/include/gmock/gmock.h \
  clang-format:/usr/bin/clang-format
MISSING = $(foreach p,$(PACKAGES),$(if $(wildcard $(lastword $(subst :, ,$(p)))),,$(firstword $(subst :, ,$(p)))))
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

SOURCES = $(shell git ls-files --cached --others --exclude-standard '*.c' '*.cpp' '*.h' 2>/dev/null || find include src tests examples -name '*.[ch]' -o -name '*.cpp')

.PHONY: all example test packages release checked format-check clean

all: release

packages:
	@missing="$(strip $(MISSING))"; \
	if [ -n "$$missing" ]; then \
	  echo "Installing $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

release: packages
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DPHASICA_WERROR=ON >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

checked: packages
	cmake -S . -B $(CHECKED) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPHASICA_WERROR=ON \
	  -DPHASICA_SANITIZE=ON -DPHASICA_BOUNDS_CHECKS=ON >/dev/null
	cmake --build $(CHECKED) -j $(JOBS)

example: release
	cmake --build $(RELEASE) --target examples -j $(JOBS)
	@for program in $(RELEASE)/examples/*; do \
	  [ -f "$$program" ] && [ -x "$$program" ] || continue; echo "==== $$(basename $$program)"; (cd examples && ../$$program) || exit 1; \
	done
	@if command -v gnuplot >/dev/null; then \
	  (cd examples && gnuplot diagram.gp) && echo "==== examples/diagram.png drawn from examples/diagram.dat"; \
	else echo "==== gnuplot is not installed: examples/diagram.dat is not drawn"; fi

format-check: packages
	@clang-format --dry-run --Werror $(SOURCES) && echo "The sources are formatted."

test: release checked format-check
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)
	ctest --test-dir $(CHECKED) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(RELEASE) $(CHECKED) $(FUZZ)

# ---- Fuzzing, apart from `make test`
#
#   make fuzz                     builds the three fuzzers of the data-file forms and that of the interface
#                                 with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
#                                 and runs each for FUZZ_SECONDS seconds (60 unless given)
#   make fuzz FUZZ_SECONDS=600    runs each for ten minutes
#   make fuzz FUZZ_SANITIZERS=address FUZZ=build-fuzz-address   with other sanitizers, in a folder of its own
#
# Each fuzzer starts from its seeds in fuzz/FORM/corpus (every data-file of the repository in that form;
# for the interface, fuzz/api, a sequence of calls over each data-file; rewritten first by write_seeds)
# and keeps what it finds in build-fuzz/corpus/FORM. An input that makes
# it fail, or that takes more than 5 s, is written to fuzz/FORM/crashes, to be kept there: `make test`
# replays the seeds and every input in those folders (tests/data/fuzz_replay_test.cpp). The fuzzers
# need clang and the sanitizer and fuzzer runtimes, installed from Debian's packages when missing.

FUZZ := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SANITIZERS ?= address,undefined
FUZZ_FORMS := ascii unformatted transparent api
FUZZ_PACKAGES := clang:/usr/bin/clang++ \
  libclang-rt-14-dev:$(firstword $(wildcard /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a) /missing)
FUZZ_MISSING = $(foreach p,$(FUZZ_PACKAGES),$(if $(wildcard $(lastword $(subst :, ,$(p)))),,$(firstword $(subst :, ,$(p)))))

.PHONY: fuzz fuzz-packages

fuzz-packages: packages
	@missing="$(strip $(FUZZ_MISSING))"; \
	if [ -n "$$missing" ]; then \
	  echo "Installing $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

fuzz: fuzz-packages
	cmake -S fuzz -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DFUZZ_SANITIZERS=$(FUZZ_SANITIZERS) >/dev/null
	cmake --build $(FUZZ) -j $(JOBS) --target write_seeds $(addprefix fuzz_,$(FUZZ_FORMS))
	$(FUZZ)/write_seeds
	@for form in $(FUZZ_FORMS); do \
	  echo "==== fuzz_$$form for $(FUZZ_SECONDS) s"; \
	  mkdir -p $(FUZZ)/corpus/$$form fuzz/$$form/crashes; \
	  $(FUZZ)/fuzz_$$form $(FUZZ)/corpus/$$form fuzz/$$form/corpus -max_total_time=$(FUZZ_SECONDS) \
	    -timeout=5 -artifact_prefix=fuzz/$$form/crashes/ -print_final_stats=1 || exit 1; \
	done

# ---- Speed, apart from `make test`
#
#   make bench   times the workloads with Google Benchmark on the optimised build, and counts the
#                instructions of each per equilibrium with callgrind, the set-up left out
#
# The workloads are those of bench/workloads.h on data/c-h-o.dat. Google Benchmark and valgrind are
# installed from Debian's packages when missing.

BENCH := build-bench
BENCH_PACKAGES := libbenchmark-dev:/usr/include/benchmark/benchmark.h valgrind:/usr/bin/valgrind
BENCH_MISSING = $(foreach p,$(BENCH_PACKAGES),$(if $(wildcard $(lastword $(subst :, ,$(p)))),,$(firstword $(subst :, ,$(p)))))

.PHONY: bench bench-packages

bench-packages: packages
	@missing="$(strip $(BENCH_MISSING))"; \
	if [ -n "$$missing" ]; then \
	  echo "Installing $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

bench: bench-packages
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DPHASICA_BENCH=ON >/dev/null
	cmake --build $(BENCH) -j $(JOBS) --target phasica_bench phasica_count
	$(BENCH)/bench/phasica_bench
	@for workload in gas graphite warm; do \
	  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file=$(BENCH)/callgrind.$$workload \
	    $(BENCH)/bench/phasica_count $$workload 2>$(BENCH)/callgrind.$$workload.log | tee $(BENCH)/$$workload.txt; \
	  points=$$(sed -n 's/^[a-z]*: \([0-9]*\) points.*/\1/p' $(BENCH)/$$workload.txt); \
	  total=$$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' $(BENCH)/callgrind.$$workload.log); \
	  echo "$$workload: $$((total / points)) instructions per equilibrium"; \
	done
