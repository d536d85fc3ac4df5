#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 60), two at a time, on corpora made by make-fuzz-corpus.sh.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_table fuzz_picture fuzz_boxes fuzz_import)

command -v clang++ >/dev/null || apt-get install -y clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOVIK_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz
[[ -d fuzz/corpus ]] || bash scripts/make-fuzz-corpus.sh

mkdir -p fuzz/artifacts fuzz/logs
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
export QT_QPA_PLATFORM=offscreen
for target in "${targets[@]}"; do
    mkdir -p "fuzz/corpus/$target"
    build-fuzz/fuzz/$target -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -max_len=1048576 -print_final_stats=1 -artifact_prefix="fuzz/artifacts/$target-" \
        "fuzz/corpus/$target" >"fuzz/logs/$target.log" 2>&1 &
    while (($(jobs -rp | wc -l) >= 2)); do wait -n || true; done
done
wait
for target in "${targets[@]}"; do
    echo "== $target"
    grep -E '^stat::|^#[0-9]+ *DONE|cov:' "fuzz/logs/$target.log" | tail -8
done
ls fuzz/artifacts
