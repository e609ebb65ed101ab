#!/usr/bin/env bash
# Prints the CMake option that lets a sanitizer or fuzz tree use the resource tools of the
# normal build tree (./build) when that tree has built them, and an empty one otherwise.
cd "$(dirname "$0")/.."
for tool in make_factory_bank make_song_archive make_zip make_builtin_sound; do
    if [ ! -x "build/tools/$tool" ]; then
        echo "-DHARMOVIA_RESOURCE_TOOLS_DIR="
        exit 0
    fi
done
echo "-DHARMOVIA_RESOURCE_TOOLS_DIR=$PWD/build/tools"
