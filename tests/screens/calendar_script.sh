#!/bin/sh
# The scripted run of the calendar and the mood view: from an empty data folder it creates a
# profile, records today, opens the calendar and the day's view, in English and then in Chinese,
# and saves screenshots of both. Usage: calendar_script.sh <moodjournal> [<screenshot folder>]
set -eu
app=${1:?usage: calendar_script.sh <moodjournal> [folder]}
out=${2:-docs/screenshots}
work=$(mktemp -d /tmp/mj-calendar-script-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
out=$(cd "$out" && pwd)

# Today's cell in the Monday-first grid of 42 days that starts on or before the 1st.
first_weekday=$(date -d "$(date +%Y-%m-01)" +%u)   # 1 = Monday
today_cell=$(( first_weekday - 1 + $(date +%-d) - 1 ))
day="Canvas/Windows/CalenderUI(Clone)/MonthCard/DatePicker/Grid/Day $today_cell"
menu="Canvas/Windows/MainMenu(Clone)"
editor="Canvas/Windows/EmotionModify(Clone)"

cat > "$work/script.txt" <<SCRIPT
wait 2
# A first profile: with none yet the profile window opens on its form.
tap $menu/ProfileCard/ProfileButton
wait 1
tap Canvas/Windows/ProfileUI(Clone)/Form/Card/Name
type Mia
tap Canvas/Windows/ProfileUI(Clone)/Form/Buttons/Save
wait 1
tap Canvas/Windows/ProfileUI(Clone)/Header/Back
wait 1
# Today's mood from the calendar's add button.
tap $menu/CalenderButton
wait 1
tap Canvas/Windows/CalenderUI(Clone)/Summary/PositiveCard/Add/AddButton
wait 1
tap $editor/Form/Content/Positive/Emotions/Grid/EmotionEntry(Clone)
tap $editor/Form/Content/Positive/Strength/Slider
tap $editor/Form/Content/Positive/Story
type A long walk by the river, then coffee with Anna.
scroll 30 $editor/Form
wait 0.5
tap $editor/Form/Content/Negative/Emotions/Grid/EmotionEntry(Clone)
tap $editor/Form/Content/Negative/Strength/Slider
wait 0.5
tap $editor/Footer/Submit
# Past the toast that says the day was saved.
wait 2.6
screenshot $out/script-calendar-en.png
tap $day
wait 1
screenshot $out/script-mood-view-en.png
# The same in Chinese.
key Escape
wait 1
key Escape
wait 1
tap $menu/LanguageButton
wait 0.5
tap $menu/CalenderButton
wait 1
screenshot $out/script-calendar-zh.png
tap $day
wait 1
screenshot $out/script-mood-view-zh.png
quit
SCRIPT

"$app" --headless --data-dir "$work/data" --config-dir "$work/config" --script "$work/script.txt"
for shot in script-calendar-en script-mood-view-en script-calendar-zh script-mood-view-zh; do
  test -s "$out/$shot.png" || { echo "missing $out/$shot.png" >&2; exit 1; }
done
