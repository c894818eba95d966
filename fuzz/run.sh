#!/usr/bin/env bash
# Runs every fuzzer for a fixed time each: fuzz/run.sh BUILD_DIR SECONDS
# Seeds: the committed images, the shipped network packed as the init fuzzer reads it, and every regression input;
# the scan fuzzer starts from the predict fuzzer's (the learned reader also gets the images that once found a
# fault in ocrPredict).
set -euo pipefail
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
work="$build/fuzz-work"
mkdir -p "$work/predict" "$work/init" "$work/scan" "$work/reader" "$work/finds"

cp "$here"/seeds/predict/* "$here"/regressions/predict/* "$work/predict/" 2>/dev/null || true
cp "$here"/seeds/predict/* "$here"/regressions/predict/* "$work/scan/" 2>/dev/null || true
cp "$here"/regressions/init/* "$work/init/" 2>/dev/null || true
cp "$here"/seeds/reader/* "$here"/regressions/predict/* "$work/reader/" 2>/dev/null || true
cp "$here"/regressions/reader/* "$work/reader/" 2>/dev/null || true
/usr/bin/python3 "$here/pack_network.py" "$here/../models/readout.prototxt" "$here/../models/readout.caffemodel" \
  "$work/init/shipped-network"

export LSAN_OPTIONS="suppressions=$here/lsan-suppressions.txt"
declare -A entry=([predict]=ocrPredict [init]=ocrInit [scan]=scanPredict [reader]=readoutReaderRead)
for target in predict init scan reader; do
  echo "fuzzing ${entry[$target]} for ${seconds}s" >&2
  "$build/fuzz/readout_${target}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=300 \
    -artifact_prefix="$work/finds/$target-" -print_final_stats=1 "$work/$target"
done
