# kestrix: build, test and run. Every target installs what it needs first.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
BUILD32 ?= build32
WIN_BUILD ?= build-win
WIN_HOST_BUILD ?= build-win-host
WINE_BUILD ?= build-wine
DEB_BUILD ?= build-deb

.PHONY: all deps build docs architecture demo test test-asan memcheck bench python-package test-python bench-python bench-batch \
  bench-defaults bench-race test-tsan helgrind-race test32 dll test-windows octave octave-pkg test-octave bench-octave fuzz-build fuzz fuzz-ci \
  deb test-install check clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The command reference, docs/commands.md and docs/commands.json, written from
# the command table; the suite fails while the checked-in copies differ.
docs: build
	$(BUILD)/kestrix-reference docs

# The architecture picture, docs/architecture.dot rendered to SVG.
architecture: build
	@echo "$(BUILD)/docs/architecture.svg"

# The production example: prints the optimum, its variables and its row duals.
# Only the plug-in and kestrix-run are built, their build log shown only when
# the build fails.
demo: deps
	@mkdir -p $(BUILD)
	@{ cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo && \
	  cmake --build $(BUILD) -j $(JOBS) --target kestrix kestrix-run; } >$(BUILD)/demo.log 2>&1 || \
	  { cat $(BUILD)/demo.log; exit 1; }
	@$(BUILD)/kestrix-run examples/production.kx

# The whole suite, again under AddressSanitizer + UndefinedBehaviorSanitizer
# (with the fuzzer's suppressions of lp_solve's own overlapping copies), and
# once under valgrind's memcheck.
test: build test-asan memcheck
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Everything CI runs, one step after another, stopping at the first failure:
# the suite in its three forms, the installed files and the Debian packages,
# the Python package, the 32-bit build, the Windows DLL and its run under
# Wine, the Octave package, and the fuzzer's fixed run.
check:
	$(MAKE) test
	$(MAKE) test-install
	$(MAKE) test-python
	$(MAKE) test32
	$(MAKE) dll
	$(MAKE) test-windows
	$(MAKE) test-octave
	$(MAKE) fuzz-ci

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKESTRIX_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_may_return_null=1:suppressions=$(abspath tests/fuzz/asan.supp) \
	  LSAN_OPTIONS=suppressions=$(abspath tests/fuzz/lsan.supp) UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The races under ThreadSanitizer: it sees the plug-in's threads and what
# they hand over, not lp_solve's own accesses (its archive is not
# instrumented; helgrind, make helgrind-race, sees those), so it stays out
# of check.
TSAN_BUILD ?= build-tsan
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKESTRIX_TSAN=ON >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target kestrix_tests
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/kestrix_tests --gtest_filter='racing.*'

# solve(h, racers) on every public model under helgrind, which sees inside
# lp_solve: every report but the race's atomic flags fails the run.
helgrind-race: build
	@scripts/install-deps valgrind glpk-utils
	scripts/helgrind-race $(BUILD)

# The suite under valgrind's memcheck, its test suites side by side: errors
# and definite leaks fail the run. The suppressions name faults inside
# lp_solve and the dynamic loader, each with its reason.
memcheck: build
	@scripts/install-deps valgrind
	scripts/memcheck $(JOBS) $(BUILD)/kestrix_internal_tests $(BUILD)/kestrix_tests

# The call-sequence fuzzer (clang, libFuzzer, ASan + UBSan). Every input has
# 10 s and 2 GB: a slower or larger one is a finding.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_WORK ?= /tmp/kestrix-fuzz
FUZZ_RUNS ?= 100000
fuzzer = $(abspath $(FUZZ_BUILD))/call_sequence_fuzzer
fuzz_options = ASAN_OPTIONS=suppressions=$(abspath tests/fuzz/asan.supp) LSAN_OPTIONS=suppressions=$(abspath tests/fuzz/lsan.supp)
fuzz_limits = -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1

fuzz-build: deps
	@scripts/install-deps clang libclang-rt-14-dev
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DKESTRIX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# The long exploratory run: FUZZ_SECONDS of fuzzing from the seed corpus with
# FUZZ_JOBS parallel workers, each writing its files in a scratch folder of
# its own, its findings kept in FUZZ_WORK.
fuzz: fuzz-build
	mkdir -p $(FUZZ_WORK)/corpus
	cp tests/fuzz/corpus/* $(FUZZ_WORK)/corpus/
	cd $(FUZZ_WORK) && $(fuzz_options) KESTRIX_FUZZ_OWN_SCRATCH=1 $(fuzzer) corpus -max_total_time=$(FUZZ_SECONDS) $(fuzz_limits) \
	  $(if $(filter-out 1,$(FUZZ_JOBS)),-jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS))

# CI's run, the same on every run of a commit: FUZZ_RUNS inputs with a fixed
# seed, one worker, from the checked-in seed corpus (which must match what
# tests/fuzz/make_seeds.py writes), in a fresh folder of the build tree.
# lp_solve reads memory it never set, whose bytes follow where the process
# placed its memory: the run has address randomisation off (setarch -R), an
# empty environment and relative paths, so that nothing moves it, and no
# comparison tracing, which would record those bytes. Sources whose
# paths follow the clock are left out of the coverage
# (tests/fuzz/coverage_ignorelist.txt).
FUZZ_CI_WORK = $(abspath $(FUZZ_BUILD))/ci-run
fuzz-ci: fuzz-build
	tests/fuzz/make_seeds.py --check tests/fuzz/corpus
	rm -rf $(FUZZ_CI_WORK) && mkdir -p $(FUZZ_CI_WORK)/corpus
	cp tests/fuzz/corpus/* $(FUZZ_CI_WORK)/corpus/
	cd $(FUZZ_CI_WORK) && env -i PATH="$$PATH" ASAN_OPTIONS=suppressions=../../tests/fuzz/asan.supp \
	  LSAN_OPTIONS=suppressions=../../tests/fuzz/lsan.supp \
	  setarch $(shell uname -m) -R ../call_sequence_fuzzer corpus -seed=1 -runs=$(FUZZ_RUNS) -reload=0 \
	  -use_cmp=0 $(fuzz_limits)

# The speed benchmarks on the optimised build: every case through the
# host core beside the same lp_solve calls made directly, then the table
# of ratios. Repetitions run interleaved, so a busy machine slows both sides
# of a ratio alike.
bench: build
	$(BUILD)/kestrix_benchmarks --benchmark_enable_random_interleaving=true

# The Python package as a user installs it: a wheel built from python/ (its
# libraries through CMake, inside the wheel), installed offline in a fresh
# virtual environment over Debian's Python, NumPy, SciPy and pytest, and
# tested there, away from the source tree and with no KESTRIX_ variable set.
PYTHON ?= /usr/bin/python3
PY_WORK ?= $(BUILD)/python
PY_VENV = $(abspath $(PY_WORK))/venv
python_deps = python3-venv python3-setuptools python3-wheel python3-numpy python3-scipy python3-pytest \
  python3-cloudpickle python3-tqdm python3-distributed python3-psutil python3-pulp glpk-utils

python-package: deps
	@scripts/install-deps $(python_deps)
	rm -rf $(PY_WORK)
	$(PYTHON) -m venv --system-site-packages $(PY_VENV)
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) $(PY_VENV)/bin/python -m pip wheel --quiet --no-build-isolation \
	  --no-deps --wheel-dir $(PY_WORK)/dist ./python
	$(PY_VENV)/bin/python -m pip install --quiet --no-index --no-deps $(PY_WORK)/dist/kestrix-*.whl

test-python: python-package
	cd $(PY_WORK) && env -u KESTRIX_LIBRARY $(PY_VENV)/bin/python -m pytest -q -p no:cacheprovider \
	  $(abspath python/tests); rc=$$?; [ $$rc -ne 5 ] || echo "pytest collected no tests" >&2; exit $$rc

# What Python calls cost against their baselines, a large sparse model built
# whole against lp_solve's fastest build, and kestrix.solve beside
# SciPy's linprog on sparse LPs of 200, 2000 and 20000 variables, and PuLP with
# kestrix beside PuLP with CBC and GLPK.
bench-python: build python-package
	cd $(PY_WORK) && KESTRIX_TEST_MODEL=$(abspath $(BUILD))/libkestrix_test_model.so \
	  $(PY_VENV)/bin/python $(abspath python/benchmarks/call_cost.py)
	cd $(PY_WORK) && KESTRIX_TEST_MODEL=$(abspath $(BUILD))/libkestrix_test_model.so \
	  $(PY_VENV)/bin/python $(abspath python/benchmarks/sparse_build.py)
	cd $(PY_WORK) && $(PY_VENV)/bin/python $(abspath python/benchmarks/solve_vs_linprog.py)
	cd $(PY_WORK) && $(PY_VENV)/bin/python $(abspath python/benchmarks/pulp_solvers.py)

# kestrix.batch's throughput: 200 LPs of about 0.1 s by 1, 2, 4 and 8 workers
# of the local pool and of a local Dask cluster, beside one process solving
# them one after another.
bench-batch: python-package
	cd $(PY_WORK) && $(PY_VENV)/bin/python $(abspath python/benchmarks/batch_speedup.py)

# The measurement that chose docs/solve-defaults.json, the one-call solve's
# settings, on the public models of coinor-libcoinutils-dev and glpk-utils,
# four models at a time (about 20 minutes).
bench-defaults: python-package
	@scripts/install-deps glpk-utils
	cd $(PY_WORK) && $(PY_VENV)/bin/python $(abspath python/benchmarks/solve_defaults.py) models --jobs 4

# solve(h, racers) against a plain solve, at every core, 2 and 4 racers, with
# SciPy's milp (HiGHS) beside them, on the public MIPs that lp_solve solves in
# 0.5-20 s and on those under 0.1 s (about 10 minutes).
bench-race: python-package
	@scripts/install-deps glpk-utils
	cd $(PY_WORK) && $(PY_VENV)/bin/python $(abspath python/benchmarks/race_solve.py) models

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

# kestrix.dll run under Wine: the Windows build of the host core (MinGW, in
# WIN_HOST_BUILD; unoptimised, which builds quickest: the plug-in under test is
# the DLL that dll built) loads it and runs the test suite through it, shards
# side by side. lp_solve is Debian's i386 archive (the one test32 links)
# behind a bridge that Wine loads as lpsolve55.dll.
WIN_TOOLCHAIN = $(abspath cmake/mingw-i686-posix.cmake)

test-windows: dll
	scripts/prepare-i386 --solver-only $(BUILD32)/deps
	@scripts/install-deps python3 gcc-multilib googletest wine wine32:i386 wine32-tools:i386
	scripts/wine-bridge $(BUILD32)/deps $(WIN_BUILD)/lpsolve55.def $(WINE_BUILD)/bridge
	scripts/build-googletest $(WIN_HOST_BUILD)/deps/googletest -DCMAKE_TOOLCHAIN_FILE=$(WIN_TOOLCHAIN)
	cmake -S . -B $(WIN_HOST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_TOOLCHAIN_FILE=$(WIN_TOOLCHAIN) \
	  -DKESTRIX_WINDOWS_HOST=ON -DKESTRIX_WINE_NATIVE=$(abspath $(WINE_BUILD)/bridge) \
	  -DCMAKE_PREFIX_PATH=$(abspath $(WIN_HOST_BUILD)/deps/googletest) >/dev/null
	cmake --build $(WIN_HOST_BUILD) -j $(JOBS)
	scripts/wine-run -j $(JOBS) $(WINE_BUILD) $(WIN_HOST_BUILD)/kestrix_tests.exe $(WIN_BUILD)/kestrix.dll
	scripts/wine-run $(WINE_BUILD) $(WIN_HOST_BUILD)/kestrix_thread_tests.exe

# The MEX gateway for GNU Octave, on the host core, beside a copy of the
# plug-in it loads.
MEX_DIR = $(BUILD)/octave

octave: build
	@scripts/install-deps octave liboctave-dev
	mkdir -p $(MEX_DIR)
	CXXFLAGS="-O2 -g -Wall -Wextra" mkoctfile --mex -Iinclude -Ihost \
	  -DKESTRIX_PLUGIN_MAJOR=$(firstword $(subst ., ,$(file < VERSION))) \
	  octave/kestrix.cpp host/core.cpp host/library.cpp -ldl -o $(MEX_DIR)/kestrix.mex
	cp $(BUILD)/libkestrix.so $(MEX_DIR)/

# The Octave package kestrix-VERSION.tar.gz for pkg install. Its help is
# generated from the command reference, kestrix_lp's defaults from the
# one-call solve's (lp_solve's own where that file is missing); its
# Makefile is the one the build wrote.
COMMANDS_JSON ?= docs/commands.json
SOLVE_DEFAULTS ?= docs/solve-defaults.json
OCTAVE_PKG = $(BUILD)/kestrix-$(file < VERSION).tar.gz
OCTAVE_WORK ?= /tmp/kestrix-octave-$(notdir $(CURDIR))

octave-pkg: build
	@scripts/install-deps octave liboctave-dev python3
	scripts/octave-pkg $(BUILD) $(COMMANDS_JSON) $(SOLVE_DEFAULTS)

# The package installed with pkg install into a scratch home, then the tests
# through pkg load; the help generator's own tests.
test-octave: octave-pkg
	/usr/bin/python3 octave/tests/generate_test.py
	octave/tests/run-installed $(OCTAVE_PKG) $(COMMANDS_JSON) $(OCTAVE_WORK)/test

# On the installed package: what calls cost against their baselines, then
# kestrix_lp against glpk() (minutes: a solve at n = 20000 takes about one).
bench-octave: octave-pkg
	octave/tests/run-installed --install-only $(OCTAVE_PKG) $(COMMANDS_JSON) $(OCTAVE_WORK)/bench
	mkdir -p $(BUILD)/octave-bench
	mkoctfile --mex octave/benchmarks/null_mex.c -o $(BUILD)/octave-bench/null_mex.mex
	CFLAGS="-O2" mkoctfile --mex -Ibench octave/benchmarks/direct_mex.c bench/test_model.c \
	  /usr/lib/liblpsolve55_pic.a -lcolamd -ldl -lm -o $(BUILD)/octave-bench/direct_mex.mex
	HOME=$(OCTAVE_WORK)/bench/home octave-cli --no-history --norc --quiet \
	  --path $(abspath $(BUILD)/octave-bench) octave/benchmarks/call_cost.m
	HOME=$(OCTAVE_WORK)/bench/home octave-cli --no-history --norc --quiet \
	  --path $(abspath $(BUILD)/octave-bench) octave/benchmarks/sparse_build.m
	HOME=$(OCTAVE_WORK)/bench/home octave-cli --no-history --norc --quiet octave/benchmarks/one_call.m

# The Debian packages, built from debian/ by dpkg-buildpackage in a copy of
# the source tree (its tracked and new files) inside DEB_BUILD, where the
# packages land: libkestrix1 and libkestrix-dev, kestrix-run, python3-kestrix
# and octave-kestrix.
DEB_VERSION = $(file < VERSION)
DEB_ARCH = $(shell dpkg --print-architecture)
DEB_SOURCE = $(DEB_BUILD)/kestrix-$(DEB_VERSION)
DEB_LOG = $(abspath $(DEB_BUILD))/dpkg-buildpackage.log
DEBS = $(foreach package,libkestrix1 libkestrix-dev kestrix-run python3-kestrix octave-kestrix,\
  $(DEB_BUILD)/$(package)_$(DEB_VERSION)_$(DEB_ARCH).deb)
# debian/control's Build-Depends, by the packages that provide them.
deb_build_deps = build-essential dpkg-dev debhelper dh-python dh-octave python3-all python3-setuptools libsuitesparse-dev \
  octave-dev

deb: deps
	@scripts/install-deps $(deb_build_deps)
	rm -rf $(DEB_BUILD) && mkdir -p $(DEB_SOURCE)
	git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C $(DEB_SOURCE)
	cd $(DEB_SOURCE) && DEB_BUILD_OPTIONS=parallel=$(JOBS) dpkg-buildpackage -us -uc -b >$(DEB_LOG) 2>&1 || \
	  { tail -n 40 $(DEB_LOG) >&2; echo "the whole log: $(DEB_LOG)" >&2; exit 1; }
	@for deb in $(DEBS); do [ -f $$deb ] || { echo "dpkg-buildpackage did not build $$deb" >&2; exit 1; }; \
	  echo "built $$deb"; done

# cmake --install into a scratch prefix and the packages unpacked with dpkg -x,
# each checked with no build tree present (the Python and Octave packages in
# the packages' tree); lintian, and apt's dry run.
INSTALL_WORK ?= /tmp/kestrix-install-$(notdir $(CURDIR))

test-install: build deb
	@scripts/install-deps lintian pkgconf binutils python3-numpy
	tests/install/check $(BUILD) $(INSTALL_WORK) $(DEBS)

clean:
	rm -rf python/build python/kestrix.egg-info
	rm -rf $(BUILD) $(ASAN_BUILD) $(BUILD32) $(WIN_BUILD) $(WIN_HOST_BUILD) $(WINE_BUILD) $(FUZZ_BUILD) $(DEB_BUILD)
