#!/usr/bin/env bash
# Builds the Debian package from a configured build, installs it with dpkg, reads an example image with the
# installed readout (which must find the installed network by itself), and removes the package again.
# packaging/check-debian-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)

(cd "$build" && cpack -G DEB > /dev/null)
package=$(ls -t "$build"/readout_*.deb | head -n 1)
if dpkg-query -W -f='${Status}' readout 2>/dev/null | grep -q "install ok installed"; then
  echo "a readout package is installed already; not touching it" >&2
  exit 1
fi
"${as_root[@]}" dpkg -i "$package" > /dev/null
trap '"${as_root[@]}" dpkg -r readout > /dev/null' EXIT

# The first example and its expected reading.
read -r image expected _ < <(tail -n +2 "$here/examples/expected.tsv")
answer=$(cd / && /usr/bin/readout "$here/examples/$image")
if [[ "$answer" != "$expected" ]]; then
  echo "the installed readout read '$answer' in $image, expected '$expected'" >&2
  exit 1
fi
echo "installed package read $image as $answer"
