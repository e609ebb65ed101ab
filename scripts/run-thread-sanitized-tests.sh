#!/usr/bin/env bash
# Builds, with ThreadSanitizer in ./build-tsan, a test program of the tests in which more than one
# thread touches the processor, and runs them: message delivery, host calls from other threads,
# the MIDI output sender, processing while the state is saved and loaded, instances made and
# freed on several threads at once, the built-in sound made on several threads, and a render's
# synth played and its WAV file written on threads of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARMOVIA_SANITIZE=thread \
      -DHARMOVIA_BUILD_TESTS=ON -DHARMOVIA_BUILD_BENCHMARKS=OFF "$(bash scripts/resource-tools-option.sh)"
cmake --build build-tsan -j"$(nproc)" --target harmovia_thread_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
# The views' concurrency test opens an editor: give it a display when there is none.
run=()
[ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null && run=(xvfb-run -a)
"${run[@]}" build-tsan/tests/harmovia_thread_tests --gtest_filter='Messaging.*:Concurrency.*:SharedData.*:Synth.TheGeneratedSamplesStayTheSameSampleForSample:BackgroundWriter.*:SynthThread.*:MidiDevices.*:MidiInput.*:MidiOutput.*'
