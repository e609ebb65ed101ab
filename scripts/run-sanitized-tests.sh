#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in ./build-asan and runs
# every test there (the hosted tests load the sanitized plug-in into a sanitized host).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARMOVIA_SANITIZE=address,undefined \
      -DHARMOVIA_BUILD_TESTS=ON -DHARMOVIA_BUILD_BENCHMARKS=OFF "$(bash scripts/resource-tools-option.sh)"
# Only what the tests load: the test programs, the plug-ins (the host tests depend on them) and
# the renderer.
cmake --build build-asan -j"$(nproc)" --target harmovia_tests harmovia_allocation_tests harmovia_host_tests harmovia_render_tests harmovia_jack_tests
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
cd build-asan
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a ctest --output-on-failure -j2
else
    ctest --output-on-failure -j2
fi
