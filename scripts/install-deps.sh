#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the fuzzers need.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail
# CI installs once and tells the later passes so.
if [ "${HARMOVIA_DEPS_INSTALLED:-}" = 1 ]; then exit 0; fi

packages=(
  build-essential cmake pkg-config ccache
  juce-modules-source fst-dev libkissfft-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool
  libasound2-dev libfreetype-dev libfontconfig1-dev libcurl4-gnutls-dev
  libgl1-mesa-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
  libxcomposite-dev libxtst-dev
  zip
  fonts-liberation2 fontconfig
  jackd2 libjack-jackd2-dev
  lilv-utils jalv
  clang-14 libclang-rt-14-dev
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
