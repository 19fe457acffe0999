#!/bin/sh
# The calendar pictures of the keyboard's place on the grid and of the day the cards describe after
# a tap on a day still to come, in English and Chinese, for a new user (no entries this month).
# Usage, from the repository root: docs/screenshots/calendar_day.sh <moodjournal> [<suffix>]
# (the suffix, "-before" say, goes before the language in the names).
set -eu
app=${1:?usage: calendar_day.sh <moodjournal> [suffix]}
suffix=${2:-}
out=$(pwd)/docs/screenshots
work=$(mktemp -d /tmp/mj-calendar-day-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Five days after today, in the Monday-first grid of 42 days that starts on or before the 1st.
first_weekday=$(date -d "$(date +%Y-%m-01)" +%u)   # 1 = Monday
future_cell=$(( first_weekday - 1 + $(date +%-d) - 1 + 5 ))
menu="Canvas/Windows/MainMenu(Clone)"
calendar="Canvas/Windows/CalenderUI(Clone)"

cat > "$work/script.txt" <<SCRIPT
wait 1.6
tap $menu/ProfileCard/ProfileButton
wait 0.6
tap Canvas/Windows/ProfileUI(Clone)/Form/Card/Name
type Mia
tap Canvas/Windows/ProfileUI(Clone)/Form/Buttons/Save
wait 0.6
key Escape
# Past the toast that says the profile was saved.
wait 2.6
tap $menu/CalenderButton
wait 1
# Tab past the header and the month buttons onto the grid.
key Tab
key Tab
key Tab
key Tab
key Tab
wait 0.3
screenshot $out/calendar-keyboard$suffix-en.png
key Escape
wait 0.8
tap $menu/LanguageButton
wait 0.5
tap $menu/CalenderButton
wait 1
key Tab
key Tab
key Tab
key Tab
key Tab
wait 0.3
screenshot $out/calendar-keyboard$suffix-zh.png
# A day still to come is refused; the calendar is left and opened again.
tap $calendar/MonthCard/DatePicker/Grid/Day $future_cell
wait 0.5
key Escape
wait 0.8
tap $menu/CalenderButton
# Past the toast that says the day has not come.
wait 3
screenshot $out/calendar-refused-day$suffix-zh.png
key Escape
wait 0.8
tap $menu/LanguageButton
wait 0.5
tap $menu/CalenderButton
wait 1
screenshot $out/calendar-refused-day$suffix-en.png
quit
SCRIPT

"$app" --headless --data-dir "$work/data" --config-dir "$work/data" --script "$work/script.txt"
