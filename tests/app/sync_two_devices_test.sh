#!/usr/bin/env bash
# Two computers of one user, each the real program with its own home, folders, private D-Bus
# session, gnome-keyring and browser stand-in, signed in through the settings window against the
# local peers (scripts/with-peers). Two cases where a sync must lose nothing:
#   stale:   A records, B takes it and quits unchanged, A records again, B starts once more: its
#            stale journal must not win over A's second day.
#   offline: both record a different day and add a profile while the database cannot be reached,
#            then come back one after the other.
# Usage: sync_two_devices_test.sh <moodjournal> <leak suppressions file> [case...]
set -euo pipefail

# ---- inside one device's own D-Bus session (the script calls itself under dbus-run-session)
if [ "${1:-}" = "--in-session" ]; then
  dev=$2 app=$3 quit_after=$4 script=$5
  keyring=""
  app_pid=""
  stop() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$keyring" ]; then kill "$keyring" 2>/dev/null || true; fi
  }
  trap 'stop; exit 143' TERM INT
  # The keyring lives in the device's XDG_DATA_HOME, so the kept sign-in outlives the session.
  printf 'mj-device-keyring' |
    gnome-keyring-daemon --foreground --unlock --components=secrets >>"$dev/keyring.log" 2>&1 &
  keyring=$!
  up=""
  for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q true; then
      up=1
      break
    fi
    sleep 0.1
  done
  if [ -z "$up" ]; then
    echo "no Secret Service came up on the device's session bus ($dev/keyring.log)" >"$dev/run.out"
    stop
    exit 90
  fi
  # "sync": start, get in step with the cloud, quit. However slow the machine, the run lasts until
  # this start's read of the node has been taken in and nothing waits to go up; 60 s at most.
  until_in_step=""
  if [ "$quit_after" = sync ]; then
    until_in_step=1
    quit_after=60
  fi
  log_start=$(stat -c %s "$dev/app.log" 2>/dev/null || echo 0)
  args=(--headless --data-dir "$dev/data" --config-dir "$dev/config" --log-file "$dev/app.log"
        --quit-after "$quit_after")
  [ -n "$script" ] && args+=(--script "$script")
  # --quit-after bounds the run; the hard limit is for an app that hangs on its way out. In the
  # foreground the app stays in the session's process group, which the test ends as a whole.
  timeout --foreground -k 5 $((${quit_after%.*} + 30)) "$app" "${args[@]}" >"$dev/run.out" 2>&1 &
  app_pid=$!
  if [ -n "$until_in_step" ]; then
    while kill -0 "$app_pid" 2>/dev/null; do
      if tail -c +"$((log_start + 1))" "$dev/app.log" 2>/dev/null |
          grep -q "FetchGameState-Success" && [ ! -e "$dev/data/CloudUploadPending.json" ]; then
        sleep 0.5
        # The app ends on SIGTERM as on its window's close: the journal saved, an upload waited for.
        kill -TERM "$app_pid" 2>/dev/null || true
        break
      fi
      sleep 0.2
    done
  fi
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  kill "$keyring" 2>/dev/null || true
  wait "$keyring" 2>/dev/null || true
  exit "$status"
fi

app=$(realpath "${1:?usage: sync_two_devices_test.sh <moodjournal> <lsan.supp> [case...]}")
suppressions=$(realpath "${2:?usage: sync_two_devices_test.sh <moodjournal> <lsan.supp> [case...]}")
shift 2
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(stale offline)
self=$(realpath "${BASH_SOURCE[0]}")
# The app runs in UTC too: the days the scripts tap are the days checked.
export TZ=UTC

AUTH=http://127.0.0.1:19099
GOOGLE=http://127.0.0.1:19080
FAULTS=http://127.0.0.1:19400
# Nothing listens there: a device configured with it is offline for the database only.
NOWHERE=http://127.0.0.1:9/

work=$(mktemp -d "${TMPDIR:-/tmp}/mj-sync-two-XXXXXX")
# Per device folder: the process group of its running session, when it started, what it does.
declare -A session_of=() started_at=() doing=()
case_name=setup
cleanup() {
  local pid
  # A session still running (the test was stopped or failed while the other device ran): its
  # whole process group, the app, its bus and its keyring, quits as at a logout; the app is
  # given the seconds its quit may take before the group is killed.
  for pid in "${session_of[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for pid in "${session_of[@]}"; do
    for _ in $(seq 100); do
      kill -0 -- "-$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  # A reminder agent would be ours too (the runs set no reminder, so none is expected).
  for lock in "$work"/*/*/data/reminders/agent.lock; do
    if [ -f "$lock" ]; then kill "$(cat "$lock")" 2>/dev/null || true; fi
  done
  if [ -n "${MJ_KEEP_SYNC_WORK:-}" ]; then
    echo "sync_two_devices: kept $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'echo "sync_two_devices: stopped" >&2; exit 130' INT TERM

# What a GET of a URL on this machine answers (no proxy), on stdout; exits 1 when nothing does.
cat >"$work/get.py" <<'PY'
import sys, urllib.request

opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
try:
    with opener.open(sys.argv[1], timeout=20) as answer:
        sys.stdout.write(answer.read().decode("utf-8"))
except Exception as error:
    sys.exit(f"GET {sys.argv[1]}: {error}")
PY

# Reads a journal (the device's scrambled file, or the node's JSON) from stdin and compares its
# profiles and records with what is expected: exactly those, each once.
cat >"$work/check_journal.py" <<'PY'
import base64, json, sys

what, kind, args = sys.argv[1], sys.argv[2], sys.argv[3:]
split = args.index("--")
names, expected = sorted(args[:split]), [a.split("|", 2) for a in args[split + 1:]]
text = sys.stdin.read()
try:
    if kind == "file":
        # 25 characters, the Base64 of the JSON text, 28 characters.
        text = text.lstrip("\ufeff").strip()
        text = base64.b64decode(text[25:-28], validate=True).decode("utf-8")
    journal = json.loads(text)
except Exception as error:
    sys.exit(f"{what}: cannot be read ({error}): {text[:200]!r}")
if not isinstance(journal, dict):
    sys.exit(f"{what}: holds no journal: {text[:200]!r}")
profiles = journal.get("ProfileData") or []
days = journal.get("DailyExpressions") or []
name_of = {p.get("ProfileID"): p.get("ProfileName") for p in profiles}


def shown(day):
    story = (day.get("PositiveMood") or {}).get("MoodText")
    profile = name_of.get(day.get("ProfileID"), day.get("ProfileID"))
    return f"{profile}|{str(day.get('ExpressionDate'))[:10]}|{story}"


held = sorted(shown(day) for day in days)
held_names = sorted(str(p.get("ProfileName")) for p in profiles)
problems = []
if held_names != names:
    problems.append(f"the profiles are {held_names}, not {names}")
if held != sorted("|".join(e) for e in expected):
    missing = [e for e in sorted("|".join(e) for e in expected) if e not in held]
    extra = [h for h in held if h not in ["|".join(e) for e in expected]]
    problems.append(f"missing {missing}, not expected {extra}")
if problems:
    sys.exit(f"{what}: " + "; ".join(problems) + f"\n  records held: {held}")
print(f"sync_two_devices:   {what}: profiles {held_names}, records {held}")
PY

fail() {
  echo "sync_two_devices: FAILED [$case_name] $*" >&2
  # What each device's sync said last, to tell which run went wrong.
  for dev in "$work/$case_name"/A "$work/$case_name"/B; do
    [ -f "$dev/app.log" ] || continue
    echo "--- $(basename "$dev"): the log's last cloud lines" >&2
    grep -E "FetchGameState|JournalSync|[Uu]pload|Cloud|Firebase-User|\[Error\]" "$dev/app.log" |
      tail -n 12 >&2 || true
  done
  exit 1
}
note() { echo "sync_two_devices: [$case_name] $*"; }

for port in 19099 19080 19400; do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null ||
    fail "no peer listens on 127.0.0.1:$port (run under scripts/with-peers)"
done

# ---- devices

# A device's folders, its browser stand-in and its cloud configuration.
make_device() {
  local dev=$1 account=$2
  mkdir -p "$dev/home/.local/share" "$dev/home/.config" "$dev/home/.cache" "$dev/run" \
    "$dev/data" "$dev/config" "$dev/bin"
  chmod 700 "$dev/run"
  # The browser: follows the authorization page's redirects back to the app's loopback address,
  # as the account the Google peer is told to sign in (login_hint). Other links are only noted.
  cat >"$dev/bin/xdg-open" <<BROWSER
#!/bin/sh
echo "opened \$1" >>"$dev/browser.log"
case "\$1" in
  $GOOGLE/*) exec python3 "$work/get.py" "\$1&login_hint=$account" >>"$dev/browser.log" 2>&1 ;;
esac
BROWSER
  chmod +x "$dev/bin/xdg-open"
  configure "$dev" online
}

configure() {
  local dev=$1 database=$FAULTS/
  [ "$2" = offline ] && database=$NOWHERE
  cat >"$dev/config/ProjectConfiguration.json" <<JSON
{
  "firebaseProjectID": "demo-test",
  "firebaseApiKey": "test-api-key",
  "firebaseWebClientID": "mj-test-client",
  "firebaseDatabaseURL": "$database",
  "firebaseDatabaseNamespace": "$scenario",
  "firebaseAuthURL": "$AUTH/identitytoolkit.googleapis.com/v1/",
  "firebaseTokenURL": "$AUTH/securetoken.googleapis.com/v1/",
  "googleAuthorizationURL": "$GOOGLE/authorize",
  "googleTokenURL": "$GOOGLE/token",
  "googleRevokeURL": "$GOOGLE/revoke",
  "connectTimeoutSeconds": 2,
  "requestTimeoutSeconds": 20,
  "signInTimeoutSeconds": 20
}
JSON
}

# One run of the program on a device, in a D-Bus session of its own (its own process group) with a
# clean environment. The two devices may run at the same time: start both, then finish both.
#   start_device <device> <what, for messages> <quit after seconds> [<script file>]
start_device() {
  local dev=$1 quit_after=$3 script=${4:-}
  doing[$dev]=$2
  started_at[$dev]=$(date +%s%N)
  setsid env -i HOME="$dev/home" XDG_DATA_HOME="$dev/home/.local/share" \
    XDG_CONFIG_HOME="$dev/home/.config" XDG_CACHE_HOME="$dev/home/.cache" \
    XDG_RUNTIME_DIR="$dev/run" PATH="$dev/bin:/usr/bin:/bin" TZ=UTC LANG=C.UTF-8 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0" \
    dbus-run-session -- bash "$self" --in-session "$dev" "$app" "$quit_after" "$script" \
    >>"$dev/session.log" 2>&1 &
  session_of[$dev]=$!
}

finish_device() {
  local dev=$1 status=0 name what=${doing[$1]}
  name=$(basename "$dev")
  wait "${session_of[$dev]}" || status=$?
  unset "session_of[$dev]"
  local tenths=$((($(date +%s%N) - ${started_at[$dev]}) / 100000000))
  note "$name: $what ($((tenths / 10)).$((tenths % 10)) s)"
  [ -f "$dev/run.out" ] ||
    fail "$name: $what: the program did not start: $(cat "$dev/session.log" 2>/dev/null)"
  # A tap that landed on something else did nothing: the run did not do what it says.
  if grep -q "Script line .*lands on" "$dev/run.out"; then
    grep "Script line" "$dev/run.out" >&2
    fail "$name: $what: a scripted tap missed its target"
  fi
  if [ "$status" -ne 0 ]; then
    grep -E "Script line|\[Error\]" "$dev/run.out" | tail -n 20 >&2 || tail -n 30 "$dev/run.out" >&2
    fail "$name: $what: the program exited with $status (log: $dev/app.log)"
  fi
  # The next run's output on its own.
  mv "$dev/run.out" "$dev/run.out.$(date +%s%N)"
}

run_device() {
  start_device "$@"
  finish_device "$1"
}

# ---- script steps, as a person taps them

menu="Canvas/Windows/MainMenu(Clone)"
profiles="Canvas/Windows/ProfileUI(Clone)"
calendar="Canvas/Windows/CalenderUI(Clone)"
editor="Canvas/Windows/EmotionModify(Clone)"
settings="Canvas/Windows/SettingsUI(Clone)"
popup="Canvas/Popups/PopupMessage(Clone)"

# With no profile yet the profile window opens on its form.
steps_first_profile() {
  cat <<STEPS
tap $menu/ProfileCard/ProfileButton
wait 1
tap $profiles/Form/Card/Name
type $1
tap $profiles/Form/Buttons/Save
wait 1
tap $profiles/Header/Back
wait 1
STEPS
}

steps_add_profile() {
  cat <<STEPS
tap $menu/ProfileCard/ProfileButton
wait 1
tap $profiles/List/Buttons/Add
wait 0.5
tap $profiles/Form/Card/Name
type $1
tap $profiles/Form/Buttons/Save
wait 1
tap $profiles/Header/Back
wait 1
STEPS
}

# The mood editor: an emotion and a strength on each side, a story, Save; back to the menu.
steps_fill_editor() {
  cat <<STEPS
tap $editor/Form/Content/Positive/Emotions/Grid/EmotionEntry(Clone)
tap $editor/Form/Content/Positive/Strength/Slider
tap $editor/Form/Content/Positive/Story
type $1
scroll 30 $editor/Form
wait 0.5
tap $editor/Form/Content/Negative/Emotions/Grid/EmotionEntry(Clone)
tap $editor/Form/Content/Negative/Strength/Slider
wait 0.5
tap $editor/Footer/Submit
wait 1.5
key Escape
wait 1
STEPS
}

# Today through the calendar's add button.
steps_record_today() {
  cat <<STEPS
tap $menu/CalenderButton
wait 1
tap $calendar/Summary/PositiveCard/Add/AddButton
wait 1
STEPS
  steps_fill_editor "$1"
}

# Yesterday through its cell in the month grid (Monday first, 42 days from on or before the 1st);
# on the 1st of a month that starts on a Monday, through the previous month's page.
steps_record_yesterday() {
  local first cell previous=""
  first=$(date -d "$(date -d "$yesterday" +%Y-%m-01)" +%u)
  cell=$((first - 1 + $(date -d "$yesterday" +%-d) - 1))
  if [ "$(date -d "$yesterday" +%m)" != "$(date -d "$today" +%m)" ]; then
    local today_first
    today_first=$(date -d "$(date -d "$today" +%Y-%m-01)" +%u)
    if [ "$today_first" -gt 1 ]; then
      cell=$((today_first - 2))
    else
      previous="tap $calendar/MonthCard/DatePicker/Previous"$'\n'"wait 0.5"
    fi
  fi
  cat <<STEPS
tap $menu/CalenderButton
wait 1
$previous
tap $calendar/MonthCard/DatePicker/Grid/Day $cell
wait 1
STEPS
  steps_fill_editor "$1"
}

# Settings, "Back up your journal": the browser stand-in completes the sign-in. The first device
# of the account is asked whether to back its journal up into the empty node: Back up.
steps_sign_in() {
  cat <<STEPS
tap $menu/SettingsButton
wait 1
scroll 30 $settings/Body
wait 0.5
tap $settings/Body/Content/Backup/BackupButton
wait 4
STEPS
  if [ "${1:-}" = first ]; then printf 'tap %s\nwait 1\n' "$popup/Card/Buttons/OkButton"; fi
}

# From a window back to the main menu.
steps_back() {
  printf 'key Escape\nwait 1\n'
}

write_script() {
  local file=$work/$case_name/$1.script
  shift
  { echo "wait 2"; "$@"; } >"$file"
  echo "$file"
}

# ---- what the journals hold

# Checks a journal (a device's scrambled file, or the node as JSON) for the records and profiles:
#   check_journal <what> file|node <path or URL> <profile>... -- <profile>|<date>|<story>...
check_journal() {
  local what=$1 kind=$2 source=$3 text
  shift 3
  if [ "$kind" = node ]; then
    text=$(python3 "$work/get.py" "$source") || fail "$what: the database peer did not answer"
  else
    [ -f "$source" ] || fail "$what: no journal file at $source"
    text=$(cat "$source")
  fi
  printf '%s' "$text" | python3 "$work/check_journal.py" "$what" "$kind" "$@" ||
    fail "$what does not hold what it should"
}

node_url() { echo "$FAULTS/_data/$scenario/Users/$uid"; }
journal_file() { echo "$1/data/EmotionsData.txt"; }

signed_in_as() {
  local dev=$1 id
  [ -f "$dev/config/CloudUser.json" ] || fail "$(basename "$dev") is not signed in" \
    "(no CloudUser.json; its browser: $(cat "$dev/browser.log" 2>/dev/null || echo never opened))"
  id=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["userId"])' \
    "$dev/config/CloudUser.json")
  [ -n "$id" ] || fail "$(basename "$dev") keeps no user id"
  echo "$id"
}

same_user() {
  local id
  id=$(signed_in_as "$1")
  [ "$id" = "$uid" ] || fail "$(basename "$1") signed in as user $id, A as $uid"
}

begin_case() {
  case_name=$1
  local stamp
  stamp="$$-$(date +%s%N | tail -c 10)"
  scenario="sync-two-$case_name-$stamp"
  account="sync-$case_name-$stamp@example.test"
  mkdir -p "$work/$case_name"
  A=$work/$case_name/A
  B=$work/$case_name/B
  make_device "$A" "$account"
  make_device "$B" "$account"
  case_started=$(date +%s)
  note "scenario $scenario, account $account"
}

end_case() {
  [ "$(date -u +%F)" = "$today" ] ||
    fail "the date changed during the case (the days recorded are not the ones checked): run again"
  note "passed in $(($(date +%s) - case_started)) s"
}

# ---- the cases

# A device reaches its settings only once it has a profile, so B brings one of its own (Ben) to
# its first sign-in; each device keeps its own active profile, so B's records are Ben's.

case_stale() {
  begin_case stale
  local day1="Mia|$today|first day on A" day2="Mia|$yesterday|second day on A"
  run_device "$A" "signs in, backs up, records today" 40 \
    "$(write_script a1 eval 'steps_first_profile Mia; steps_sign_in first; steps_back;' \
      'steps_record_today "first day on A"')"
  uid=$(signed_in_as "$A")
  check_journal "the node after A's first run" node "$(node_url)" Mia -- "$day1"

  run_device "$B" "signs in, records nothing" 30 \
    "$(write_script b1 eval 'steps_first_profile Ben; steps_sign_in')"
  same_user "$B"
  check_journal "B's journal after its sign-in" file "$(journal_file "$B")" Mia Ben -- "$day1"
  check_journal "the node after B's sign-in" node "$(node_url)" Mia Ben -- "$day1"

  run_device "$A" "records yesterday" 40 \
    "$(write_script a2 steps_record_yesterday "second day on A")"
  check_journal "the node after A's second day" node "$(node_url)" Mia Ben -- "$day1" "$day2"

  # B's journal and base are one day behind the node now.
  run_device "$B" "only starts and quits" sync
  check_journal "the node after B's stale start" node "$(node_url)" Mia Ben -- "$day1" "$day2"
  check_journal "B's journal" file "$(journal_file "$B")" Mia Ben -- "$day1" "$day2"

  run_device "$A" "starts once more" sync
  check_journal "A's journal" file "$(journal_file "$A")" Mia Ben -- "$day1" "$day2"
  check_journal "the node at the end" node "$(node_url)" Mia Ben -- "$day1" "$day2"
  end_case
}

case_offline() {
  begin_case offline
  run_device "$A" "signs in and backs up" 30 \
    "$(write_script a1 eval 'steps_first_profile Mia; steps_sign_in first')"
  uid=$(signed_in_as "$A")
  run_device "$B" "signs in" 30 "$(write_script b1 eval 'steps_first_profile Ben; steps_sign_in')"
  same_user "$B"
  run_device "$A" "takes B's profile" sync
  check_journal "the node with both signed in" node "$(node_url)" Mia Ben --
  check_journal "A's journal before going offline" file "$(journal_file "$A")" Mia Ben --

  configure "$A" offline
  configure "$B" offline
  # Two computers at the same time.
  start_device "$A" "offline: records today, adds Ana" 40 \
    "$(write_script a2 eval 'steps_record_today "today on A"; steps_add_profile Ana')"
  start_device "$B" "offline: records yesterday, adds Cai" 40 \
    "$(write_script b2 eval 'steps_record_yesterday "yesterday on B"; steps_add_profile Cai')"
  finish_device "$A"
  finish_device "$B"
  check_journal "the node while both were offline" node "$(node_url)" Mia Ben --
  check_journal "A's journal offline" file "$(journal_file "$A")" Mia Ben Ana -- \
    "Mia|$today|today on A"
  check_journal "B's journal offline" file "$(journal_file "$B")" Mia Ben Cai -- \
    "Ben|$yesterday|yesterday on B"

  configure "$A" online
  configure "$B" online
  run_device "$A" "online again" sync
  run_device "$B" "online again" sync
  run_device "$A" "online once more" sync

  local expected=(Mia Ben Ana Cai -- "Mia|$today|today on A" "Ben|$yesterday|yesterday on B")
  check_journal "the node" node "$(node_url)" "${expected[@]}"
  check_journal "A's journal" file "$(journal_file "$A")" "${expected[@]}"
  check_journal "B's journal" file "$(journal_file "$B")" "${expected[@]}"
  end_case
}

today=$(date -u +%F)
yesterday=$(date -u -d "$today - 1 day" +%F)
for c in "${cases[@]}"; do
  case "$c" in
    stale) case_stale ;;
    offline) case_offline ;;
    *) fail "no case named $c (stale, offline)" ;;
  esac
done
echo "sync_two_devices: ${#cases[@]} passed, 0 failed"
