#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in ./build-asan and runs
# every test there (the hosted tests load the sanitized plug-in into a sanitized host).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARMOVIA_SANITIZE=address,undefined \
      -DHARMOVIA_BUILD_TESTS=ON -DHARMOVIA_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j"$(nproc)"
cd build-asan
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
# The program sweep runs in the normal suite; sanitized it takes longer than CI can give it.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a ctest --output-on-failure -j2 -E '^Sweep\.'
else
    ctest --output-on-failure -j2 -E '^Sweep\.'
fi
