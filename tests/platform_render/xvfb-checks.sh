#!/usr/bin/env bash
# Runs the checks that need a real X display under Xvfb:
#   - the window backend draws the same canvas pixels as the headless one, letterboxes and maps
#     pointer positions (platform_render_window_test);
#   - how much CPU an idle window uses (render_demo --window --idle, CPU ticks read from /proc);
#     reported, not judged: it is a measurement.
# Usage: tests/platform_render/xvfb-checks.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$build/tests/platform_render
screen="-screen 0 1200x2000x24"
export LSAN_OPTIONS=suppressions=$here/lsan-window.supp

xvfb-run -a -s "$screen" "$bin/platform_render_window_test"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
xvfb-run -a -s "$screen" bash -c '
  "$1" "$2/window.png" --window --idle 13 &
  pid=$!
  sleep 3
  t0=$(awk "{print \$14+\$15}" /proc/$pid/stat)
  sleep 8
  t1=$(awk "{print \$14+\$15}" /proc/$pid/stat)
  wait $pid
  hz=$(getconf CLK_TCK)
  echo "idle window: $((t1 - t0)) CPU ticks (1/${hz} s) in 8 s (expected 0: the loop blocks)"
' _ "$bin/render_demo" "$out"
echo "xvfb checks passed"
