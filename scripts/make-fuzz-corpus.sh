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
# And a few of them zipped, as Glooko hands its export out: deflated and stored.
python3 - <<'PY'
import zipfile
for name, method in (("zip-deflated", zipfile.ZIP_DEFLATED), ("zip-stored", zipfile.ZIP_STORED)):
    path = f"fuzz/corpus/fuzz_import/{name}.zip"
    with zipfile.ZipFile(path, "w", method) as archive:
        archive.write("tests/exports/data/glooko-cgm-german.csv", "cgm_data_1.csv")
        archive.write("tests/exports/data/glooko-bg.csv", "bg_data_1.csv")
        archive.writestr("notes.txt", "Inköpslista\n")
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(b"\0" + data)
PY
echo "seeds in fuzz/corpus"
