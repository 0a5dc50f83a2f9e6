# kestrix: build, test and run. Every target installs what it needs first.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: all deps build test test-asan test-python bench-python octave test-octave bench-octave clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The whole suite, then again under AddressSanitizer + UndefinedBehaviorSanitizer.
test: build test-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKESTRIX_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The Python package against this build, with Debian's interpreter, NumPy and pytest.
PYTHON ?= /usr/bin/python3
python_env = KESTRIX_HOST_LIBRARY=$(abspath $(BUILD))/libkestrix_host_c.so \
  KESTRIX_LIBRARY=$(abspath $(BUILD))/libkestrix.so

test-python: build
	@scripts/install-deps python3-numpy python3-pytest
	cd python && $(python_env) $(PYTHON) -m pytest -q; rc=$$?; \
	  [ $$rc -ne 5 ] || echo "pytest collected no tests" >&2; exit $$rc

bench-python: build
	@scripts/install-deps python3-numpy
	cd python && $(python_env) $(PYTHON) benchmarks/call_cost.py

# The MEX gateway for GNU Octave, beside a copy of the plug-in it loads.
MEX_DIR = $(BUILD)/octave
OCTAVE = octave-cli --no-history --norc --quiet --path $(abspath $(MEX_DIR))

octave: build
	@scripts/install-deps octave liboctave-dev
	mkdir -p $(MEX_DIR)
	CXXFLAGS="-O2 -g -Wall -Wextra" mkoctfile --mex -Iinclude mex/kestrix.cpp -ldl \
	  -o $(MEX_DIR)/kestrix.mex
	cp $(BUILD)/libkestrix.so $(MEX_DIR)/

test-octave: octave
	$(OCTAVE) mex/tests/kestrix_test.m

bench-octave: octave
	$(OCTAVE) mex/benchmarks/call_cost.m

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
