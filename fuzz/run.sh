#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in build-fuzz
# and runs each one for a bounded time, starting from the seeds in fuzz/corpus/<name>.
#   fuzz/run.sh [seconds per fuzzer, default 60]
# New inputs go to build-fuzz/corpus/<name>, failing ones to build-fuzz/artifacts/; the seeds in the
# repository are only read. Exits non-zero when any fuzzer found a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFERIONDA_FUZZ=ON -DFERIONDA_TESTS=OFF -DFERIONDA_BENCH=OFF >/dev/null
cmake --build build-fuzz -j2

export SDL_AUDIODRIVER=dummy
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0
mkdir -p build-fuzz/artifacts
failed=0
summary=()
for fuzzer in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$fuzzer" _fuzz)
  mkdir -p "build-fuzz/corpus/$name"
  log=build-fuzz/$name.log
  status=passed
  "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/$name-" "build-fuzz/corpus/$name" "fuzz/corpus/$name" \
    >"$log" 2>&1 || status=FAILED
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ "$status" = passed ] || { failed=1; grep -E '^(==[0-9]+==|SUMMARY|.*runtime error)' "$log" | head -5 || true; }
  summary+=("$name: ${runs:-?} runs in ${seconds} s, $status (log: $log)")
done
printf '%s\n' "${summary[@]}"
exit "$failed"
