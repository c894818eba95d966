#!/usr/bin/env bash
# Builds the Debian package from a configured build, installs it with dpkg, reads an example image with the
# installed readout (which must find the installed network by itself), builds a C host of the installed learned
# reader with pkg-config and runs it, as the installed readout, on a fixture row recogniser, and removes the
# package again.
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
work=$(mktemp -d)
"${as_root[@]}" dpkg -i "$package" > /dev/null
trap '"${as_root[@]}" dpkg -r readout > /dev/null; rm -rf "$work"' EXIT

for file in libreadout-reader.so.0 readout_reader.h readout_reader.hpp readout-reader.pc; do
  if ! dpkg -L readout | grep -q "/$file\$"; then
    echo "the package holds no $file" >&2
    exit 1
  fi
done

# The first example and its expected reading, with the glyph network.
read -r image expected _ < <(tail -n +2 "$here/examples/expected.tsv")
answer=$(cd / && /usr/bin/readout --engine exact "$here/examples/$image")
if [[ "$answer" != "$expected" ]]; then
  echo "the installed readout read '$answer' in $image, expected '$expected'" >&2
  exit 1
fi
echo "installed package read $image as $answer"

# With the row recogniser shipped, the installed readout finds it by itself: it reads (0) or finds no number (1).
if [[ -f /usr/share/readout/row-recogniser.caffemodel ]]; then
  status=0
  (cd / && /usr/bin/readout --engine learned "$here/examples/$image" > /dev/null) || status=$?
  if ((status > 1)); then
    echo "the installed readout could not read $image with its row recogniser (exit status $status)" >&2
    exit 1
  fi
  echo "installed package read $image with the shipped row recogniser"
fi

# The learned reader as a C host builds it against the installed package, and as the installed readout runs it.
writer="$build/tests/readout_fixture_writer"
"$writer" rows "$work/rows" 5
"$writer" row "$work/row.png" 3
cc -std=c99 -o "$work/reader_host" "$here/tests/consumer/reader_consumer.c" $(pkg-config --cflags --libs readout-reader)
for answer in "$("$work/reader_host" "$work/rows" "$work/row.png")" \
              "$(cd / && /usr/bin/readout --engine learned --model "$work/rows" "$work/row.png")"; do
  if [[ "$answer" != 555 ]]; then
    echo "the installed learned reader read '$answer' in a row of three blocks, expected 555" >&2
    exit 1
  fi
done
echo "installed learned reader read the fixture row as 555"
