#!/bin/sh
# What an open calendar and an open mood view cost while the user only looks: the real program in a
# window (Xvfb, x11 driver), a journal of 10 years x 5 profiles with today's record still editable,
# so both screens count the edit time down; and the main menu, which has nothing to count. For each
# run it opens the screen, lets it settle, then reads over SECONDS seconds: the CPU ticks (utime +
# stime of /proc/<pid>/stat, 1/100 s), the time on a CPU (/proc/<pid>/task/*/schedstat, ns) and
# the voluntary context switches of every thread. Prints each run and min/median/max per screen.
#
#   bench/screens/idle_calendar.sh <release build folder> [runs = 5] [seconds = 10]
set -eu
build=${1:?usage: idle_calendar.sh <build folder> [runs] [seconds]}
runs=${2:-5}
seconds=${3:-10}
app="$build/src/app/moodjournal"
maker="$build/bench/screens/bench_calendar_journal"
for f in "$app" "$maker"; do
  test -x "$f" || { echo "missing $f (build it first)" >&2; exit 1; }
done
work=$(mktemp -d /tmp/mj-idle-calendar-XXXXXX)
pid= xpid=
cleanup() {
  for p in $pid $xpid; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Today's cell in the Monday-first grid of 42 days that starts on or before the 1st.
first_weekday=$(date -d "$(date +%Y-%m-01)" +%u)
today_cell=$(( first_weekday - 1 + $(date +%-d) - 1 ))
calendar="Canvas/Windows/CalenderUI(Clone)"

# Sums over the threads of $1: "<ns on a CPU> <voluntary switches>".
threads() {
  ns=0 sw=0
  for t in /proc/"$1"/task/*; do
    read -r run _ < "$t/schedstat" || continue
    s=$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$t/status") || continue
    ns=$((ns + run)) sw=$((sw + s))
  done
  echo "$ns $sw"
}
ticks() { awk '{ print $14 + $15 }' /proc/"$1"/stat; }

measure() {  # <screen name> <run>; prints "ticks ms-on-cpu wakeups-per-second"
  name=$1
  rm -rf "$work/data" "$work/config"
  "$maker" "$work/data" 10 5 > /dev/null
  {
    echo "wait 2"
    [ "$name" = menu ] || echo "tap Canvas/Windows/MainMenu(Clone)/CalenderButton"
    if [ "$name" = moodview ]; then
      echo "wait 1.5"
      echo "tap $calendar/MonthCard/DatePicker/Grid/Day $today_cell"
    fi
    echo "wait 100000"
  } > "$work/script.txt"
  # The program runs in the background of a private display; its own pid is the one measured.
  # Xvfb picks a free display number and writes it to the file.
  : > "$work/display"
  Xvfb -displayfd 3 -screen 0 1200x2000x24 -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
  xpid=$!
  until [ -s "$work/display" ]; do sleep 0.1; done
  DISPLAY=":$(cat "$work/display")" SDL_VIDEODRIVER=x11 "$app" --data-dir "$work/data" \
    --config-dir "$work/config" --script "$work/script.txt" > /dev/null 2>&1 &
  pid=$!
  # Loading waits 1.2 s, the script 2 s, the screen opens and settles.
  sleep 8
  t0=$(ticks "$pid"); set -- $(threads "$pid"); ns0=$1 sw0=$2
  sleep "$seconds"
  t1=$(ticks "$pid"); set -- $(threads "$pid"); ns1=$1 sw1=$2
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
  kill "$xpid"; wait "$xpid" 2>/dev/null || true; xpid=
  awk -v t=$((t1 - t0)) -v ns=$((ns1 - ns0)) -v sw=$((sw1 - sw0)) -v s="$seconds" \
    'BEGIN { printf "%d %.1f %.2f %.3f\n", t, ns / 1e6, sw / s, ns / 1e7 / s }'
}

summary() {  # <label> <file of "ticks ms wakeups percent" lines>
  for col in 1 2 3 4; do
    sort -n -k$col "$2" | awk -v c=$col '{ v[NR] = $c } END { printf "%s %s %s\n", v[1], v[int((NR + 1) / 2)], v[NR] }'
  done | awk -v l="$1" 'BEGIN { split("ticks/ms-on-cpu/wakeups-per-s/percent-of-a-core", n, "/") }
    { printf "%-9s %-22s min %-8s median %-8s max %s\n", l, n[NR], $1, $2, $3 }'
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); $runs runs of $seconds s per screen"
for screen in calendar moodview menu; do
  : > "$work/$screen.txt"
  i=1
  while [ "$i" -le "$runs" ]; do
    line=$(measure "$screen")
    echo "$screen run $i: ticks, ms on a CPU, wake-ups/s, % of a core: $line"
    echo "$line" >> "$work/$screen.txt"
    i=$((i + 1))
  done
done
for screen in calendar moodview menu; do summary "$screen" "$work/$screen.txt"; done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
