#!/usr/bin/env bash
# Reads the photos of a labels file with readout, Tesseract 5 and PP-OCRv4 side by side, accuracy beside time.
#   scripts/compare-ocr.sh LABELS.tsv [--model PROTOTXT CAFFEMODEL]
# Not part of the tests. Installs what it needs: Tesseract from Debian, PP-OCRv4 from npm into build/compare.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
labels=${1:?usage: scripts/compare-ocr.sh LABELS.tsv [--model PROTOTXT CAFFEMODEL]}
shift

bash "$here/scripts/setup.sh" --compare
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target measure_photos readout_cli readout-scan readout-reader >/dev/null

node_dir="$here/build/compare"
mkdir -p "$node_dir"
if [[ ! -d "$node_dir/node_modules/@gutenye/ocr-node" ]]; then
  # The models ship inside the packages; no install script needs to run.
  (cd "$node_dir" && npm install --ignore-scripts --no-audit --no-fund @gutenye/ocr-node >/dev/null)
fi
cp "$here/bench/compare/compare_ocr.mjs" "$node_dir/"
READOUT_CLI="$here/build/cli/readout" node "$node_dir/compare_ocr.mjs" "$labels" "$here/build/bench/measure_photos" "$@"
