#!/usr/bin/env bash
# Renews the reference pictures of the editor tests after an intended change of the drawing:
# builds the tests, renders every picture into tests/ui/pictures and lists what changed.
# Look at each changed picture before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DHARMOVIA_BUILD_TESTS=ON
cd build/tests
HARMOVIA_UPDATE_PICTURES=1 xvfb-run -a ./harmovia_tests --gtest_filter='Pictures.*'
cd ../..
git status --short tests/ui/pictures
