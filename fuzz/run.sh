#!/usr/bin/env bash
# Runs each fuzzer (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) for a bounded time, starting
# from the seeds in fuzz/corpus/<name>. The fuzzers are built in the clang flavour (CMakePresets.json,
# build-clang), which borrows the release build's assets, so build the game first (./setup.sh --build-only).
#   fuzz/run.sh [seconds per fuzzer, default 60]
# New inputs go to build-clang/corpus/<name>, failing ones to build-clang/artifacts/; the seeds in the
# repository are only read. Exits non-zero when any fuzzer found a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build-clang

cmake --preset clang >/dev/null
cmake --build --preset clang --target fuzzers

export SDL_AUDIODRIVER=dummy
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0
mkdir -p "$out/artifacts"
failed=0
summary=()
for fuzzer in $out/fuzz/*_fuzz; do
  name=$(basename "$fuzzer" _fuzz)
  mkdir -p "$out/corpus/$name"
  log=$out/$name.log
  status=passed
  "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$name-" "$out/corpus/$name" "fuzz/corpus/$name" \
    >"$log" 2>&1 || status=FAILED
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ "$status" = passed ] || { failed=1; grep -E '^(==[0-9]+==|SUMMARY|.*runtime error)' "$log" | head -5 || true; }
  summary+=("$name: ${runs:-?} runs in ${seconds} s, $status (log: $log)")
done
printf '%s\n' "${summary[@]}"
exit "$failed"
