#!/usr/bin/env bash
# Renders the standalone application's main window (menu bar and the complete editor) from the
# real components, through the picture test that keeps its reference, and copies it to
# docs/harmovia.png for the README.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DHARMOVIA_BUILD_TESTS=ON
(cd build/tests && HARMOVIA_UPDATE_PICTURES=1 xvfb-run -a ./harmovia_tests --gtest_filter='Pictures.TheMainWindow')
mkdir -p docs
cp tests/ui/pictures/main-window.png docs/harmovia.png
echo "wrote docs/harmovia.png"
