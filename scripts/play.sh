#!/usr/bin/env bash
# Installs the dependencies, builds, installs the plug-ins (VST2 into ~/.vst/, VST3 into ~/.vst3/,
# LV2 into ~/.lv2/) and the offline renderer (into ~/.local/bin/), and starts the standalone
# application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DHARMOVIA_BUILD_TESTS=OFF -DHARMOVIA_BUILD_BENCHMARKS=OFF
artefacts=build/harmovia_artefacts/Release
mkdir -p "$HOME/.vst" "$HOME/.vst3" "$HOME/.lv2" "$HOME/.local/bin"
cp "$artefacts/VST/harmovia.so" "$HOME/.vst/harmovia.so"
# Bundles are folders: replace an older one whole.
rm -rf "$HOME/.vst3/harmovia.vst3" "$HOME/.lv2/harmovia.lv2"
cp -r "$artefacts/VST3/harmovia.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/harmovia.lv2" "$HOME/.lv2/"
install -m 755 build/harmovia-render "$HOME/.local/bin/harmovia-render"
echo "Installed $HOME/.vst/harmovia.so, $HOME/.vst3/harmovia.vst3, $HOME/.lv2/harmovia.lv2 and $HOME/.local/bin/harmovia-render"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No desktop here (DISPLAY is not set): the standalone application needs one." >&2
    echo "Start it later from a desktop session: build/harmovia_artefacts/Release/Standalone/harmovia" >&2
    exit 1
fi
bash scripts/check-audio.sh || true
exec "$artefacts/Standalone/harmovia"
