#!/usr/bin/env bash
# The video export of the demo song's replay (recorded from the CI's input script, build/game/replay/
# demo.input), on two cores, beside the same run's drawing alone: at 1280x960 and 640x480 with the default
# preset, then each preset at 1280x960, and the lossless file. The goal is a wall time at most twice the
# video's length at 1280x960 and at most its length at 640x480.
#   cd build/game && <source>/bench/video_export_bench.sh [CORES]     (CORES for taskset, default 0,1)
# One line a figure: video_export_bench figure=... video_s=... wall_s=... ratio=... size_mb=... goal=... met|MISSED
set -uo pipefail
cores=${1:-0,1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" SDL_AUDIODRIVER=dummy
../tools/replay/replay_tool record replay/demo.input "$work/demo.fdr" >/dev/null || exit 1

seconds() { # command... : runs it on the cores, prints its wall time
  local start end
  start=$(date +%s.%N)
  taskset -c "$cores" "$@" >"$work/out" 2>&1 || { cat "$work/out" >&2; echo -1; return; }
  end=$(date +%s.%N)
  awk "BEGIN { print $end - $start }"
}

# The drawing alone: the replay watched headless with every frame drawn, for as many frames as the video.
./ferionda --export-video "$work/demo.fdr" "$work/probe.webm" --frames 1 >/dev/null 2>&1
frames=$(taskset -c "$cores" ./ferionda --export-video "$work/demo.fdr" "$work/count.webm" --video-size 640x480 \
  --video-quality fast 2>&1 | sed -n 's/.*: \([0-9]*\) frames (.*/\1/p')
video_s=$(awk "BEGIN { print $frames / 60 }")
draw_s=$(seconds ./ferionda --headless --draw-all --replay "$work/demo.fdr" --frames "$frames")
printf 'video_export_bench figure=drawing_alone frames=%s video_s=%.1f wall_s=%.1f ratio=%.2f\n' "$frames" \
  "$video_s" "$draw_s" "$(awk "BEGIN { print $draw_s / $video_s }")"

measure() { # figure file goal_ratio options...
  local figure=$1 file=$2 goal=$3
  shift 3
  local wall size
  wall=$(seconds ./ferionda --export-video "$work/demo.fdr" "$work/$file" "$@")
  size=$(stat -c %s "$work/$file" 2>/dev/null || echo 0)
  awk -v f="$figure" -v v="$video_s" -v w="$wall" -v d="$draw_s" -v s="$size" -v g="$goal" 'BEGIN {
    r = w / v
    printf "video_export_bench figure=%s video_s=%.1f wall_s=%.1f ratio=%.2f beside_drawing=%.2f size_mb=%.1f goal_ratio=%s %s\n",
      f, v, w, r, w / d, s / 1e6, g, (w > 0 && (g == "-" || r <= g)) ? "met" : "MISSED" }'
  rm -f "$work/$file"
}

measure webm_1280_standard play.webm 2
measure webm_640_standard play.webm 1 --video-size 640x480
measure webm_1280_fast play.webm - --video-quality fast
measure webm_1280_fine play.webm - --video-quality fine
measure mp4_1280_standard play.mp4 2
measure mp4_640_standard play.mp4 1 --video-size 640x480
measure mkv_1280 play.mkv -
