#!/usr/bin/env bash
# Seeds for the fuzz targets, made by the program's own picture writers and
# from hand-written tables: nothing is downloaded.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -x build-fuzz/fuzz/make_corpus ]] || cmake --build build-fuzz --target make_corpus
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 build-fuzz/fuzz/make_corpus fuzz/corpus
cp examples/Exempel.tab fuzz/corpus/fuzz_table/exempel
# The import's seeds are the hand-written export fixtures, each behind the
# byte that picks the date order.
mkdir -p fuzz/corpus/fuzz_import
for fixture in tests/exports/data/*; do
    { printf '\0'; cat "$fixture"; } >"fuzz/corpus/fuzz_import/$(basename "$fixture")"
done
echo "seeds in fuzz/corpus"
