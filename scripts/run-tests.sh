#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test (GUI tests under a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DHARMOVIA_BUILD_TESTS=ON -DHARMOVIA_BUILD_BENCHMARKS=ON
cd build
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a ctest --output-on-failure -j2
else
    ctest --output-on-failure -j2
fi
