#!/usr/bin/env bash
# Says whether the standalone application will find something to play through: a sound card
# (ALSA), a running JACK server, or a PipeWire/PulseAudio server (through its ALSA or JACK
# bridge). Without any of them it explains how to start JACK's dummy driver instead.
set -u
if jack_lsp >/dev/null 2>&1; then exit 0; fi
if [ -r /proc/asound/cards ] && ! grep -q "no soundcards" /proc/asound/cards; then exit 0; fi
runtime="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}"
if [ -S "$runtime/pipewire-0" ] || [ -S "$runtime/pulse/native" ]; then exit 0; fi
cat >&2 <<'MESSAGE'
harmovia: no sound card and no audio server (JACK, PipeWire, PulseAudio) found.
The application starts, but it will be silent (its MIDI output still works).
To hear it on a machine without a sound card, start JACK with its dummy driver first:
    jackd --no-realtime -d dummy -r 48000 -p 256 &
and start harmovia again: it finds the server by itself (Settings > Audio Settings... shows it).
MESSAGE
exit 1
