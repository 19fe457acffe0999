#!/usr/bin/env bash
# Checks of the widget toolkit that need a real X display, under Xvfb:
#   - the demo screen drawn in a window equals the headless picture (platform_ui_window_test);
#   - how much CPU the demo screen's idle window uses (toolkit_demo --quit-after), read from
#     /proc: reported, not judged, since it is a measurement.
# Usage: tests/platform_ui/xvfb-checks.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$build/tests/platform_ui
demo=$build/examples/toolkit_demo/toolkit_demo
screen="-screen 0 1200x2000x24"
export LSAN_OPTIONS=suppressions=$here/../platform_render/lsan-window.supp

xvfb-run -a -s "$screen" "$bin/platform_ui_window_test"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
xvfb-run -a -s "$screen" bash -c '
  "$1" --screenshot "$2/window.png" --quit-after 13 > "$2/log" &
  pid=$!
  sleep 3
  t0=$(awk "{print \$14+\$15}" /proc/$pid/stat)
  sleep 8
  t1=$(awk "{print \$14+\$15}" /proc/$pid/stat)
  wait $pid
  cat "$2/log"
  hz=$(getconf CLK_TCK)
  echo "idle demo window: $((t1 - t0)) CPU ticks (1/${hz} s) in 8 s"
' _ "$demo" "$out"
echo "toolkit xvfb checks passed"
