#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the trainer need.
# Safe to run again: it only calls apt-get when something is missing.
#   scripts/setup.sh            the build, the tests, the benchmarks and the trainer
#   scripts/setup.sh --compare  also Tesseract 5, for scripts/compare-ocr.sh
set -euo pipefail

packages=(
  cmake g++ make pkg-config binutils dpkg-dev file clang
  libopencv-dev libopencv-contrib-dev
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libjpeg62-turbo-dev nlohmann-json3-dev
  libtorch-dev libopenblas0-openmp
  fonts-dseg fonts-dejavu-core fonts-liberation fonts-freefont-ttf
  python3 python3-pytest python3-dask python3-distributed
)
if [[ "${1:-}" == "--compare" ]]; then
  packages+=(tesseract-ocr tesseract-ocr-eng)
  command -v npm >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi

echo "installing: ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
