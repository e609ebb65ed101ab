#!/usr/bin/env bash
# Installs the dependencies, builds, installs the VST2 plug-in into ~/.vst/ (and the offline
# renderer into ~/.local/bin/) and starts the standalone application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DHARMOVIA_BUILD_TESTS=OFF -DHARMOVIA_BUILD_BENCHMARKS=OFF
mkdir -p "$HOME/.vst"
cp build/harmovia_artefacts/Release/VST/harmovia.so "$HOME/.vst/harmovia.so"
mkdir -p "$HOME/.local/bin"
install -m 755 build/harmovia-render "$HOME/.local/bin/harmovia-render"
echo "Installed $HOME/.vst/harmovia.so and $HOME/.local/bin/harmovia-render"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No desktop here (DISPLAY is not set): the standalone application needs one." >&2
    echo "Start it later from a desktop session: build/harmovia_artefacts/Release/Standalone/harmovia" >&2
    exit 1
fi
bash scripts/check-audio.sh || true
exec build/harmovia_artefacts/Release/Standalone/harmovia
