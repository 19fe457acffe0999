#!/usr/bin/env bash
# The journal's load as a user meets it: the real program started headless on each journal that
# bench_storage generates, its own log read for the time from "… starting" to the data manager's
# "LoadDataLocally: …" line (the journal loaded). That span holds the start's fixed 1.2 s wait
# for the seed copies; the time beyond it is shown too. min / median / max over the rounds.
#
#   bench/storage/app_load_time.sh <moodjournal> <bench_storage> [rounds]
set -euo pipefail
app="${1:?usage: app_load_time.sh <moodjournal> <bench_storage> [rounds]}"
bench="${2:?usage: app_load_time.sh <moodjournal> <bench_storage> [rounds]}"
rounds="${3:-7}"
work="$(mktemp -d "${TMPDIR:-/tmp}/mj-app-load-XXXXXX")"
trap 'rm -rf "$work"' EXIT

(cd "$work" && "$bench" --write-journals "$work/journals" >/dev/null)
printf '%-8s | %-26s | %-26s\n' journal "start to loaded, ms" "beyond the 1.2 s wait, ms"
for journal in "$work"/journals/*; do
  name="$(basename "$journal")"
  spans=()
  for ((round = 0; round < rounds; ++round)); do
    run="$work/run"
    rm -rf "$run"
    mkdir -p "$run/config"
    cp -r "$journal" "$run/data"
    "$app" --headless --data-dir "$run/data" --config-dir "$run/config" --quit-after 3 \
      --log-file "$run/log.txt" >/dev/null 2>&1
    spans+=("$(python3 - "$run/log.txt" <<'EOF'
import datetime, sys
start = loaded = None
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    stamp = line[:23]
    if start is None and " starting (" in line:
        start = datetime.datetime.strptime(stamp, "%Y-%m-%d %H:%M:%S.%f")
    if loaded is None and "LoadDataLocally: {" in line:
        loaded = datetime.datetime.strptime(stamp, "%Y-%m-%d %H:%M:%S.%f")
if start is None or loaded is None:
    sys.exit("no start or load line in the log")
print((loaded - start).total_seconds() * 1000)
EOF
)")
  done
  python3 - "$name" "${spans[@]}" <<'EOF'
import statistics, sys
name, spans = sys.argv[1], sorted(float(s) for s in sys.argv[2:])
show = lambda values: "%7.0f %7.0f %7.0f" % (values[0], statistics.median(values), values[-1])
print("%-8s | %-26s | %-26s" % (name, show(spans), show([s - 1200 for s in spans])))
EOF
done
