#!/bin/sh
# Installs the build into a temporary root with DESTDIR, checks the launcher files with the
# desktop's validators, and starts the installed program headless from an unrelated folder with a
# clean environment, so it can only find what the install put in place.
#   install_test.sh <build folder> <leak suppressions file>
set -eu
build="$1"
suppressions="$2"
id=app.moodjournal.MoodJournal
tmp="$(mktemp -d "${TMPDIR:-/tmp}/mj-install-XXXXXX")"
# A second try: a reminder agent that was still starting may write into the folder once more.
trap 'rm -rf "$tmp" 2>/dev/null || { sleep 1; rm -rf "$tmp"; }' EXIT
root="$tmp/root"

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$tmp/install.log"

fail() { echo "install_test: $*" >&2; exit 1; }
for f in bin/moodjournal bin/moodjournal-reminders \
         share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg \
         share/icons/hicolor/48x48/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png \
         share/moodjournal/catalog/DayMoodAsset.json \
         share/moodjournal/localization/LocalizationDataAsset.json \
         share/moodjournal/pictures/markers/dot.png \
         share/moodjournal/PICTURES.md; do
  [ -f "$root/usr/$f" ] || fail "the install lacks usr/$f"
done

desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "launcher entry invalid"
grep -qx "Exec=/usr/bin/moodjournal" "$root/usr/share/applications/$id.desktop" ||
  fail "the launcher does not start the installed program"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "AppStream metadata invalid"

# The suppressions only quiet the font libraries' caches in a sanitizer build.
cp "$suppressions" "$tmp/lsan.supp"
mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
status=0
env -i HOME="$tmp/home" PATH=/usr/bin:/bin TZ=UTC \
  LSAN_OPTIONS="suppressions=$tmp/lsan.supp:print_suppressions=0" \
  "$root/usr/bin/moodjournal" --headless --quit-after 1 --data-dir "$tmp/data" \
  --config-dir "$tmp/config" --log-file "$tmp/app.log" >"$tmp/run.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$tmp/run.log" >&2; fail "the installed program exited with $status"; }
grep -q "shipped data in $root/usr/share/moodjournal" "$tmp/app.log" ||
  { cat "$tmp/app.log" >&2; fail "the installed program did not read its installed data"; }
grep -q "Quit with exit code 0" "$tmp/app.log" || fail "the installed program did not quit cleanly"

# A reminder set in the installed program registers the installed agent for the next login.
menu="Canvas/Windows/MainMenu(Clone)"
profiles="Canvas/Windows/ProfileUI(Clone)"
cat >"$tmp/reminder.script" <<SCRIPT
wait 2
tap $menu/ProfileCard/ProfileButton
wait 1
tap $profiles/Form/Card/Name
type Mia
tap $profiles/Form/Buttons/Save
wait 1
tap $profiles/Header/Back
wait 1
tap $menu/SettingsButton
wait 1
tap Canvas/Windows/SettingsUI(Clone)/Body/Content/Reminders/Day1/Row/Switch
wait 0.5
quit
SCRIPT
status=0
env -i HOME="$tmp/home" PATH=/usr/bin:/bin TZ=UTC \
  LSAN_OPTIONS="suppressions=$tmp/lsan.supp:print_suppressions=0" \
  "$root/usr/bin/moodjournal" --headless --data-dir "$tmp/data" --config-dir "$tmp/config" \
  --script "$tmp/reminder.script" >"$tmp/run2.log" 2>&1 || status=$?
agent_lock="$tmp/data/reminders/agent.lock"
# Waits for the agent to be gone: it tidies its folder on the way out, and removing the folder
# under it would race with that. The README's stop command, SIGTERM, must end it.
agent_deaf=""
stop_agent() {
  pid="$(cat "$agent_lock" 2>/dev/null || true)"
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  agent_deaf="$(grep '^Sig\(Blk\|Ign\)' "/proc/$pid/status" 2>/dev/null | tr '\n' ' ')"
  kill -KILL "$pid" 2>/dev/null || true
}
[ "$status" -eq 0 ] || { stop_agent; cat "$tmp/run2.log" >&2; fail "the reminder run exited with $status"; }
# The data folder is not the default one, so the entry's name carries the folder's tag.
entry="$(ls "$tmp"/home/.config/autostart/moodjournal-reminders*.desktop 2>/dev/null | head -n 1)"
for i in 1 2 3 4 5 6 7 8 9 10; do [ -f "$agent_lock" ] && break; sleep 0.2; done
stop_agent
[ -z "$agent_deaf" ] || fail "the agent the app started ignores SIGTERM ($agent_deaf)"
[ -n "$entry" ] && [ -f "$entry" ] || fail "no autostart entry for the reminder agent"
grep -q "^Exec=.*$root/usr/bin/moodjournal-reminders" "$entry" ||
  { cat "$entry" >&2; fail "the autostart entry does not start the installed agent"; }
echo "install_test: installed, validated and started from $root/usr"
