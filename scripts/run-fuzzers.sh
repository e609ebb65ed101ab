#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# ./build-fuzz, writes their seeds from the files the program ships, replays the kept corpus of
# every target and then fuzzes each target for a bounded time.
#   bash scripts/run-fuzzers.sh [seconds per target, default 20] [target ...]
# New inputs land in build-fuzz/corpus/<target>, crashing inputs in build-fuzz/findings/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(state_chunk fx_files midi_files sound_bank host_midi other_formats)

bash scripts/install-deps.sh
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DHARMOVIA_SANITIZE=address,undefined -DHARMOVIA_FUZZ=ON \
      -DHARMOVIA_BUILD_TESTS=OFF -DHARMOVIA_BUILD_BENCHMARKS=OFF "$(bash scripts/resource-tools-option.sh)"
cmake --build build-fuzz -j"$(nproc)" --target harmovia_fuzzers

cd build-fuzz
rm -rf seeds
tests/fuzz/harmovia_fuzz_seeds seeds
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
    fuzzer="tests/fuzz/harmovia_fuzz_$target"
    kept="../tests/fuzz/corpus/$target"
    mkdir -p "corpus/$target" "findings/$target" "$kept"
    echo "== $target: replaying $(ls "$kept" | wc -l) kept inputs and $(ls "seeds/$target" | wc -l) seeds"
    "$fuzzer" -runs=0 -timeout=60 "$kept" "seeds/$target"
    echo "== $target: fuzzing for $seconds s"
    "$fuzzer" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
              -artifact_prefix="findings/$target/" "corpus/$target" "$kept" "seeds/$target"
done
