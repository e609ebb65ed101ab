#!/usr/bin/env bash
# Starts the built standalone application, as a user would, against a private JACK server on the
# dummy driver (with a home folder of its own) and checks that it comes up playing on the server:
# its two outputs registered and patched to the server's playback ports.
# Usage: standalone-on-jack.sh <application>
set -u
app="$1"
server="harmovia-app-$$"
home="$(mktemp -d)"
jackd -n "$server" --no-realtime -t 10000 -d dummy -r 48000 -p 256 >"$home/jackd.log" 2>&1 &
jackd_pid=$!
app_pid=""
cleanup() {
    # The application goes first, and the server only once it has dropped the application's
    # client: a server that writes to a client gone meanwhile dies of SIGPIPE, and leaves its
    # entry in JACK's shared registry, which holds eight; once eight are stale no server starts.
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
        for _ in $(seq 100); do
            jack_lsp 2>/dev/null | grep -q "^harmovia:" || break
            sleep 0.1
        done
    fi
    kill "$jackd_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
export JACK_DEFAULT_SERVER="$server"

# Each wait is for its condition; the deadline (seconds) only guards against a hang.
deadline=120
server_up() {
    kill -0 "$jackd_pid" 2>/dev/null || { echo "the dummy JACK server ended"; cat "$home/jackd.log"; exit 1; }
    jack_lsp >/dev/null 2>&1
}
SECONDS=0
until server_up; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "the dummy JACK server did not start"; cat "$home/jackd.log"; exit 1; }
    sleep 0.1
done

HOME="$home" "$app" >"$home/app.log" 2>&1 &
app_pid=$!
SECONDS=0
until jack_lsp -c 2>/dev/null | grep -A1 "^harmovia:out_2" | grep -q "system:playback_2"; do
    kill -0 "$app_pid" 2>/dev/null || { echo "the application ended"; cat "$home/app.log"; exit 1; }
    if [ "$SECONDS" -ge "$deadline" ]; then
        echo "the application's outputs did not appear on the JACK server"
        jack_lsp -c
        cat "$home/app.log"
        exit 1
    fi
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null || { echo "the application ended"; cat "$home/app.log"; exit 1; }
jack_lsp -c
echo "the application plays on the JACK server"
exit 0
