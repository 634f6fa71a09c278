# The two commands of the README, and what they need.
#
#   make example   builds the library and runs the example programs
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

format-check: packages
	@clang-format --dry-run --Werror $(SOURCES) && echo "The sources are formatted."

test: release checked format-check
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)
	ctest --test-dir $(CHECKED) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(RELEASE) $(CHECKED)
