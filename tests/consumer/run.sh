#!/usr/bin/env bash
# Installs the build into a fresh prefix, builds a C and a C++ host against it (with CMake, then with pkg-config)
# outside the source tree, and checks that each reads the image as expected.
# run.sh BUILD_DIR PROTOTXT WEIGHTS IMAGE EXPECTED
set -euo pipefail
build=$(cd "$1" && pwd)
prototxt=$2 weights=$3 image=$4 expected=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > /dev/null
cp "$here"/consumer.c "$here"/consumer.cpp "$here"/CMakeLists.txt "$work/"

check() {
    local name=$1 answer
    answer=$(LD_LIBRARY_PATH="$work/prefix/lib" "$2" "$prototxt" "$weights" "$image")
    if [[ "$answer" != "$expected" ]]; then
        echo "$name read '$answer', expected '$expected'" >&2
        exit 1
    fi
    echo "$name: $answer"
}

cmake -S "$work" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$work/prefix" > /dev/null
cmake --build "$work/cmake-build" > /dev/null
check "C host (find_package)" "$work/cmake-build/consumer_c"
check "C++ host (find_package)" "$work/cmake-build/consumer_cpp"

export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
cc -std=c99 -o "$work/pc_c" "$work/consumer.c" $(pkg-config --cflags --libs readout)
c++ -std=c++17 -o "$work/pc_cpp" "$work/consumer.cpp" $(pkg-config --cflags --libs readout)
check "C host (pkg-config)" "$work/pc_c"
check "C++ host (pkg-config)" "$work/pc_cpp"
