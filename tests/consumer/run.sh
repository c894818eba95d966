#!/usr/bin/env bash
# Installs the build into a fresh prefix, builds C and C++ hosts of the library and of the learned reader against
# it (with CMake, then with pkg-config) outside the source tree, and checks that each reads its image as expected.
# run.sh BUILD_DIR PROTOTXT WEIGHTS IMAGE EXPECTED ROW_MODEL_DIR ROW_IMAGE ROW_EXPECTED
set -euo pipefail
build=$(cd "$1" && pwd)
prototxt=$2 weights=$3 image=$4 expected=$5 row_model=$6 row_image=$7 row_expected=$8
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > /dev/null
cp "$here"/consumer.c "$here"/consumer.cpp "$here"/reader_consumer.c "$here"/reader_consumer.cpp \
  "$here"/CMakeLists.txt "$work/"

check() {
    local name=$1 host=$2 wanted=$3 answer
    shift 3
    answer=$(LD_LIBRARY_PATH="$work/prefix/lib" "$host" "$@")
    if [[ "$answer" != "$wanted" ]]; then
        echo "$name read '$answer', expected '$wanted'" >&2
        exit 1
    fi
    echo "$name: $answer"
}
check_all() {
    local how=$1 folder=$2
    check "C host ($how)" "$folder/consumer_c" "$expected" "$prototxt" "$weights" "$image"
    check "C++ host ($how)" "$folder/consumer_cpp" "$expected" "$prototxt" "$weights" "$image"
    check "C reader host ($how)" "$folder/reader_consumer_c" "$row_expected" "$row_model" "$row_image"
    check "C++ reader host ($how)" "$folder/reader_consumer_cpp" "$row_expected" "$row_model" "$row_image"
}

cmake -S "$work" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$work/prefix" > /dev/null
cmake --build "$work/cmake-build" > /dev/null
check_all find_package "$work/cmake-build"

export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
mkdir "$work/pc"
cc -std=c99 -o "$work/pc/consumer_c" "$work/consumer.c" $(pkg-config --cflags --libs readout)
c++ -std=c++17 -o "$work/pc/consumer_cpp" "$work/consumer.cpp" $(pkg-config --cflags --libs readout)
cc -std=c99 -o "$work/pc/reader_consumer_c" "$work/reader_consumer.c" $(pkg-config --cflags --libs readout-reader)
c++ -std=c++17 -o "$work/pc/reader_consumer_cpp" "$work/reader_consumer.cpp" $(pkg-config --cflags --libs readout-reader)
check_all pkg-config "$work/pc"
