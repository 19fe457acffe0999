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
trap 'rm -rf "$tmp"' EXIT
root="$tmp/root"

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$tmp/install.log"

fail() { echo "install_test: $*" >&2; exit 1; }
for f in bin/moodjournal \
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
echo "install_test: installed, validated and started from $root/usr"
