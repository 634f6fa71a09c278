# The two commands of the README, and what they need.
#
#   make example   builds the library and runs the example programs, checks that docs/guide.md and
#                  README.md show their code and output as they are, and draws the phase diagram of
#                  examples/diagram.c with gnuplot where it is installed
#   make test      runs every test on the optimised build and on a checked one (AddressSanitizer,
#                  UndefinedBehaviorSanitizer, bounds checks), with warnings as errors, and checks
#                  the format of the sources and runs clang-tidy over them (tidy); then builds with
#                  Clang and runs the tests once more,
#                  installs the library into a temporary prefix and builds a host against it
#                  (install-check), and cross-builds the 32-bit Windows DLL and checks its exports
#                  (windows)
#
# Each first installs, from Debian's packages, whatever the build needs and the machine lacks.

MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
RELEASE := build
CHECKED := build-checked
CLANG := build-clang
WINDOWS := build-windows

# Debian packages, each with a file that shows it is there.
PACKAGES := cmake:/usr/bin/cmake g++:/usr/bin/g++ make:/usr/bin/make \
  libgtest-dev:/usr/include/gtest/gtest.h libgmock-dev:/usr/include/gmock/gmock.h \
  clang-format:/usr/bin/clang-format gfortran:/usr/bin/gfortran pkgconf:/usr/bin/pkg-config \
  clang:/usr/bin/clang++ g++-mingw-w64-i686-win32:/usr/bin/i686-w64-mingw32-g++-win32 \
  clang-tidy:/usr/bin/run-clang-tidy
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

# The packages of such a list whose file is missing, and a recipe that installs them.
missing = $(foreach p,$(1),$(if $(wildcard $(lastword $(subst :, ,$(p)))),,$(firstword $(subst :, ,$(p)))))
define install-missing
@missing="$(strip $(call missing,$(1)))"; \
if [ -n "$$missing" ]; then \
  echo "Installing $$missing"; \
  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
fi
endef

SOURCES = $(shell git ls-files --cached --others --exclude-standard '*.c' '*.cpp' '*.h' 2>/dev/null || find include src tests examples -name '*.[ch]' -o -name '*.cpp')

.PHONY: all example test packages release checked clang install-check windows format-check tidy clean

all: release

packages:
	$(call install-missing,$(PACKAGES))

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
	  [ -f "$$program" ] && [ -x "$$program" ] || continue; echo "==== $$(basename $$program)"; \
	  (cd examples && ../$$program) >$$program.out; status=$$?; cat $$program.out; [ $$status -eq 0 ] || exit 1; \
	done
	@if command -v python3 >/dev/null; then python3 docs/check_guide.py $(RELEASE)/examples; \
	else echo "==== python3 is not installed: docs/guide.md is not checked against the examples"; fi
	@if command -v gnuplot >/dev/null; then \
	  (cd examples && gnuplot diagram.gp) && echo "==== examples/diagram.png drawn from examples/diagram.dat"; \
	else echo "==== gnuplot is not installed: examples/diagram.dat is not drawn"; fi

format-check: packages
	@clang-format --dry-run --Werror $(SOURCES) && echo "The sources are formatted."

# clang-tidy over every source of the optimised build's compile_commands.json: the library, its tests and
# the examples (.clang-tidy says which checks, and why some are off). Any finding fails.
tidy: release
	@echo "clang-tidy over the sources of $(RELEASE)/compile_commands.json"
	@run-clang-tidy -p $(RELEASE) -j $(JOBS) -quiet '$(CURDIR)/(src|tests|examples)/.*\.(c|cpp)$$' >$(RELEASE)/tidy.log 2>&1 \
	  || { grep -v 'warnings\? generated\.$$' $(RELEASE)/tidy.log; exit 1; }
	@echo "clang-tidy finds nothing."

# The optimised build with Clang, and its tests.
clang: packages
	CC=clang CXX=clang++ cmake -S . -B $(CLANG) -DCMAKE_BUILD_TYPE=Release -DPHASICA_WERROR=ON >/dev/null
	cmake --build $(CLANG) -j $(JOBS)
	ctest --test-dir $(CLANG) --output-on-failure -j $(JOBS)

# `cmake --install` of the optimised build into a temporary prefix, and a host built against it with its
# CMake package and with pkg-config.
install-check: release
	sh tests/install/check.sh $(RELEASE)

# The 32-bit Windows DLL, cross-built with MinGW-w64 (cmake/mingw-i686.cmake), its export table, and
# examples/start.c linked against it. Neither can run here.
windows: packages
	cmake -S . -B $(WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DPHASICA_WERROR=ON >/dev/null
	cmake --build $(WINDOWS) -j $(JOBS) --target phasica start
	sh tests/host/windows_exports.sh $(WINDOWS)/libphasica.dll include/phasica.h $(WINDOWS)/examples/start.exe

test: release checked format-check
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)
	ctest --test-dir $(CHECKED) --output-on-failure -j $(JOBS)
	$(MAKE) tidy install-check clang windows

clean:
	rm -rf $(RELEASE) $(CHECKED) $(CLANG) $(WINDOWS) $(FUZZ)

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

.PHONY: fuzz fuzz-packages

fuzz-packages: packages
	$(call install-missing,$(FUZZ_PACKAGES))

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
#                instructions of each per equilibrium with callgrind, the set-up left out; times too
#                an equilibrium of each alloy, a flame, a mapping and a file read
#
# The workloads are those of bench/workloads.h on data/c-h-o.dat, the other calculations those of
# bench/calculations.cpp. Google Benchmark and valgrind are installed from Debian's packages when missing.

BENCH := build-bench
BENCH_PACKAGES := libbenchmark-dev:/usr/include/benchmark/benchmark.h valgrind:/usr/bin/valgrind

.PHONY: bench bench-packages

bench-packages: packages
	$(call install-missing,$(BENCH_PACKAGES))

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

# ---- Random equilibria, apart from `make test`
#
#   make soak                     calculates SOAK_POINTS random equilibria (100,000 unless given) on each
#                                 of the four reference systems with the optimised build, and prints the
#                                 counts, the worst balance, the most active absent phase and every
#                                 failing point (tests/soak/soak.cpp); `make test` runs 2,000 of them
#   build/tests/soak --replay SYSTEM I   calculates point I of SYSTEM again, with its phases

SOAK_POINTS ?= 100000

.PHONY: soak

soak: release
	$(RELEASE)/tests/soak $(SOAK_POINTS)
