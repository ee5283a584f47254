#!/usr/bin/env bash
# The soak's wall time: 200000 headless frames of back-to-back plays with random input, drawn nowhere.
#   cd build/game && <source>/bench/soak_bench.sh [FRAMES]     (runs ../tools/soak/soak)
# Prints one line: soak_bench figure=soak frames=... plays=... wall_s=... exit=...
set -uo pipefail
frames=${1:-200000}
soak=../tools/soak/soak
log=$(mktemp)
start=$(date +%s.%N)
"$soak" --frames "$frames" >"$log"
status=$?
end=$(date +%s.%N)
plays=$(grep -c '^play ' "$log")
printf 'soak_bench figure=soak frames=%s plays=%s wall_s=%.1f exit=%s\n' "$frames" "$plays" \
  "$(awk "BEGIN { print $end - $start }")" "$status"
rm -f "$log"
