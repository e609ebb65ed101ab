#!/usr/bin/env bash
# The LV2 bundle as the LV2 world's own tools see it: lv2info reads the manifest (MIDI atom ports
# in and out, stereo audio out, the 128 programs as presets, the company's e-mail address)
# without complaint, and jalv runs the plug-in on a private JACK server with the dummy driver for
# a few seconds.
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

jackd -n "$server" --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
export JACK_DEFAULT_SERVER="$server"
for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
jack_lsp >/dev/null 2>&1 || fail "the dummy JACK server did not start: $(cat "$work/jackd.log")"

timeout 5 jalv -i "$uri" >"$work/jalv.log" 2>&1 &
jalv_pid=$!
seen=""
for _ in $(seq 40); do
    if jack_lsp 2>/dev/null | grep -q "^harmovia:"; then seen=1; break; fi
    sleep 0.1
done
wait "$jalv_pid"
status=$?
[ -n "$seen" ] || fail "jalv's ports never appeared: $(cat "$work/jalv.log")"
[ "$status" -eq 124 ] || fail "jalv ended by itself with $status before the time was up: $(cat "$work/jalv.log")"
grep -qi "error" "$work/jalv.log" && fail "jalv reported an error: $(cat "$work/jalv.log")"
echo "jalv ran the plug-in on the JACK server for 5 seconds"
