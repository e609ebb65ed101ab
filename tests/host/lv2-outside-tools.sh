#!/usr/bin/env bash
# The LV2 bundle as the LV2 world's own tools see it: lv2info reads the manifest (MIDI atom ports
# in and out, stereo audio out, the 128 programs as presets, the company's e-mail address)
# without complaint, and jalv runs the plug-in on a private JACK server with the dummy driver until
# asked to quit.
# Usage: lv2-outside-tools.sh <bundle directory> <plug-in URI>
set -u
bundle="$(cd "$1" && pwd)"
uri="$2"
work="$(mktemp -d)"
server="harmovia-lv2-$$"
jackd_pid=""
cleanup() {
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

export LV2_PATH="$(dirname "$bundle")"
export HOME="$work" # no user plug-ins with the same URI
lv2info "$uri" >"$work/info" 2>"$work/info.err" || fail "lv2info exited with $?: $(cat "$work/info.err")"
[ -s "$work/info.err" ] && fail "lv2info complained: $(cat "$work/info.err")"
grep -q "Name: *harmovia" "$work/info" || fail "no name"
[ "$(grep -c "atom#AtomPort" "$work/info")" -eq 2 ] || fail "not one atom port in and one out"
[ "$(grep -c "midi:MidiEvent" "$bundle/dsp.ttl")" -eq 2 ] || fail "the atom ports do not both carry MIDI"
[ "$(grep -c "lv2core#AudioPort" "$work/info")" -eq 2 ] || fail "not two audio ports"
[ "$(sed -n '/Presets:/,/Port 0:/p' "$work/info" | grep -vc "Presets:\|Port 0:\|^\s*$")" -eq 128 ] || fail "not 128 presets"
grep -Eq "Author Email: *mailto:support@quillot.example" "$work/info" \
    || fail "the author's e-mail is not the company's address: $(grep -i "email" "$work/info")"
echo "lv2info reads the bundle"

# Each wait below is for its condition; the deadline (seconds) only guards against a hang.
deadline=120
jackd -n "$server" --no-realtime -t 10000 -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
export JACK_DEFAULT_SERVER="$server"
SECONDS=0
until jack_lsp >/dev/null 2>&1; do
    kill -0 "$jackd_pid" 2>/dev/null || fail "the dummy JACK server ended: $(cat "$work/jackd.log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "the dummy JACK server did not start: $(cat "$work/jackd.log")"
    sleep 0.1
done

jalv -i "$uri" >"$work/jalv.log" 2>&1 &
jalv_pid=$!
SECONDS=0
until jack_lsp 2>/dev/null | grep -q "^harmovia:audio_out_2"; do
    kill -0 "$jalv_pid" 2>/dev/null || fail "jalv ended before its ports appeared: $(cat "$work/jalv.log")"
    [ "$SECONDS" -lt "$deadline" ] || { kill "$jalv_pid"; fail "jalv's ports never appeared: $(cat "$work/jalv.log")"; }
    sleep 0.1
done
# Patched to the server's playback, the plug-in runs in the server's cycle; then jalv is asked to
# quit as a user would, and must end cleanly.
jack_connect harmovia:audio_out_1 system:playback_1 || { kill "$jalv_pid"; fail "could not patch jalv's output"; }
# A loaded server may answer a new client late: the connection is looked for until the deadline.
SECONDS=0
until jack_lsp -c 2>/dev/null | sed -n '/^harmovia:audio_out_1$/,/^[^ \t]/p' | grep -q "system:playback_1"; do
    [ "$SECONDS" -lt "$deadline" ] || { kill "$jalv_pid"; fail "jalv's output is not patched: $(jack_lsp -c 2>&1)"; }
    sleep 0.1
done
kill -0 "$jalv_pid" 2>/dev/null || fail "jalv ended by itself: $(cat "$work/jalv.log")"
kill -TERM "$jalv_pid"
wait "$jalv_pid"
status=$?
[ "$status" -eq 0 ] || fail "jalv did not end cleanly when asked to quit ($status): $(cat "$work/jalv.log")"
grep -qi "error" "$work/jalv.log" && fail "jalv reported an error: $(cat "$work/jalv.log")"
echo "jalv ran the plug-in on the JACK server and quit cleanly"
