#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the trainer need.
# Safe to run again: it only calls apt-get when something is missing.
#   scripts/setup.sh            the build, the tests, the benchmarks and the trainer; and the npm package that
#                               drives Chromium in the test of the service's page
#   scripts/setup.sh --compare  also Tesseract 5, for scripts/compare-ocr.sh
set -euo pipefail

packages=(
  cmake g++ make pkg-config binutils dpkg-dev file clang
  libopencv-dev libopencv-contrib-dev
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libjpeg62-turbo-dev nlohmann-json3-dev
  libtorch-dev libopenblas0-openmp
  fonts-dseg fonts-dejavu-core fonts-liberation fonts-freefont-ttf
  python3 python3-pytest python3-dask python3-distributed
  libcpp-httplib-dev libcli11-dev libssl-dev libboost-dev chromium
)
if [[ "${1:-}" == "--compare" ]]; then
  packages+=(tesseract-ocr tesseract-ocr-eng)
fi
# A Node.js that ships its own npm is as good as Debian's pair.
command -v npm >/dev/null || packages+=(nodejs npm)

page_test="$(cd "$(dirname "$0")/.." && pwd)/tests/serve/page"

# playwright-core as the lock file pins it; npm ci only when what is installed is not that.
install_page_test_packages() {
  if ! cmp -s "$page_test/package-lock.json" "$page_test/node_modules/.package-lock-installed.json"; then
    (cd "$page_test" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$page_test/package-lock.json" "$page_test/node_modules/.package-lock-installed.json"
  fi
}

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  install_page_test_packages
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi

echo "installing: ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_page_test_packages
