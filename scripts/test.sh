#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a Release build, then once
# more with AddressSanitizer and UndefinedBehaviorSanitizer, where any report
# (a leak included) fails the test that caused it. The suites of each pass
# run side by side, one per core.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIK_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure --parallel "$jobs"

# -O1 with line tables only: the sanitizers' own advice for speed, and enough
# for their reports to name file and line; it compiles in two thirds of the
# time that -O2 with full debugging information takes.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DTOVIK_SANITIZE=ON -DTOVIK_WERROR=ON
cmake --build build-sanitize
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs"
