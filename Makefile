# kestrix: build, test and run. Every target installs what it needs first.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
BUILD32 ?= build32
WIN_BUILD ?= build-win

.PHONY: all deps build demo test test-asan bench test-python bench-python test32 dll octave \
  test-octave bench-octave clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The production example: prints the optimum, its variables and its row duals.
demo: build
	$(BUILD)/kestrix-run examples/production.kx

# The whole suite, then again under AddressSanitizer + UndefinedBehaviorSanitizer.
test: build test-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKESTRIX_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The speed benchmarks on the optimised build: every case through the
# reference host beside the same lp_solve calls made directly, then the table
# of ratios. Repetitions run interleaved, so a busy machine slows both sides
# of a ratio alike.
bench: build
	$(BUILD)/kestrix_benchmarks --benchmark_enable_random_interleaving=true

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
	cd python && $(python_env) PYTHONPATH=. $(PYTHON) benchmarks/call_cost.py

# The whole suite in a 32-bit build, the host's own layout (4-byte pointers),
# against lp_solve's i386 archive kept inside the build tree.
test32:
	@scripts/install-deps g++-multilib googletest
	scripts/prepare-i386 $(BUILD32)/deps
	cmake -S . -B $(BUILD32) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/i386-linux.cmake -DKESTRIX_I386_ROOT=$(abspath $(BUILD32)/deps) >/dev/null
	cmake --build $(BUILD32) -j $(JOBS)
	@readelf -h $(BUILD32)/libkestrix.so | grep -q 'Class: *ELF32' || { echo "$(BUILD32) is not a 32-bit build" >&2; exit 1; }
	cd $(BUILD32) && ctest --output-on-failure -j $(JOBS)

# kestrix.dll for 32-bit Windows, cross-built with warnings as errors (it is
# not run here), then its export and import tables checked.
dll:
	@scripts/install-deps g++-mingw-w64-i686
	cmake -S . -B $(WIN_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null
	cmake --build $(WIN_BUILD) -j $(JOBS)
	scripts/check-dll $(WIN_BUILD)/kestrix.dll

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
	mkdir -p $(BUILD)/octave-bench
	mkoctfile --mex mex/benchmarks/null_mex.c -o $(BUILD)/octave-bench/null_mex.mex
	$(OCTAVE) --path $(abspath $(BUILD)/octave-bench) mex/benchmarks/call_cost.m

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BUILD32) $(WIN_BUILD)
