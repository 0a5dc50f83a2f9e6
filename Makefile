# kestrix: build, test and run. Every target installs what it needs first.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: all deps build test test-asan memcheck clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The whole suite, again under AddressSanitizer + UndefinedBehaviorSanitizer,
# and once under valgrind's memcheck.
test: build test-asan memcheck
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKESTRIX_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# Errors and definite leaks fail the run.
VALGRIND = valgrind --quiet --error-exitcode=1 --leak-check=full \
  --errors-for-leak-kinds=definite --show-leak-kinds=definite
memcheck: build
	@scripts/install-deps valgrind
	$(VALGRIND) $(BUILD)/kestrix_internal_tests --gtest_brief=1
	$(VALGRIND) $(BUILD)/kestrix_tests --gtest_brief=1

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# The call-sequence fuzzer (clang, libFuzzer, ASan + UBSan): FUZZ_SECONDS of
# fuzzing from the seed corpus; FUZZ_JOBS parallel workers.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_WORK ?= /tmp/kestrix-fuzz

.PHONY: fuzz
fuzz: deps
	@scripts/install-deps clang libclang-rt-14-dev
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DKESTRIX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	mkdir -p $(FUZZ_WORK)/corpus
	tests/fuzz/make_seeds.py $(FUZZ_WORK)/corpus
	cd $(FUZZ_WORK) && $(abspath $(FUZZ_BUILD))/call_sequence_fuzzer corpus \
	  -max_total_time=$(FUZZ_SECONDS) -close_fd_mask=1 -print_final_stats=1 \
	  $(if $(filter-out 1,$(FUZZ_JOBS)),-jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS))
