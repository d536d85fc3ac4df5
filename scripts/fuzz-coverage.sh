#!/usr/bin/env bash
# Line coverage of the core and import libraries reached by the fuzz corpora:
# builds the targets with clang's source coverage, replays fuzz/corpus
# through them and prints llvm-cov's report for src/core and src/exports.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fprofile-instr-generate -fcoverage-mapping"
CC=clang CXX=clang++ cmake -S . -B build-fuzzcov -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOVIK_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build build-fuzzcov
profiles=()
export QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
for target in fuzz_table fuzz_picture fuzz_boxes fuzz_import; do
    LLVM_PROFILE_FILE="build-fuzzcov/$target.profraw" \
        "build-fuzzcov/fuzz/$target" -runs=0 "fuzz/corpus/$target" >/dev/null 2>&1
    profiles+=("build-fuzzcov/$target.profraw")
done
llvm-profdata merge -o build-fuzzcov/all.profdata "${profiles[@]}"
objects=()
for target in fuzz_picture fuzz_boxes fuzz_import; do objects+=(-object "build-fuzzcov/fuzz/$target"); done
llvm-cov report build-fuzzcov/fuzz/fuzz_table "${objects[@]}" \
    -instr-profile=build-fuzzcov/all.profdata src/core src/exports
