/*
 * Charts the active profile's daily mood scores as two lines over a picked date range and offers
 * the chart for export as a picture or a PDF. DrawGraph checks the dates, then LoadGraph filters
 * and sorts the records and fills the chart. When a check fails, ShowReason clears the window and
 * puts an explanation where the chart would be. ResetGraph is the shared blank state, and the
 * export buttons are enabled only at the end of a successful LoadGraph. The chart object is made
 * on the first draw and reused, its active flag telling whether a graph is on show.
 */
#include "screens/statistics/statistics_controller.h"

#include <algorithm>
#include <vector>

#include "common/game_logger.h"
#include "common/utility.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "platform/core/game_object.h"
#include "platform/ui/date_picker.h"
#include "screens/shared/feedback.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/loaded_journal.h"

namespace Game::UI {

using Game::Model::Metadata::DayMood;
using Game::Model::Metadata::Gamestate;
using Game::Model::Metadata::LocalizationKey;
using Game::Model::Metadata::Translations;
using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::Utility;

namespace {

const std::vector<std::string> CHINESE_MONTHS{"1月", "2月", "3月", "4月",  "5月",  "6月",
                                              "7月", "8月", "9月", "10月", "11月", "12月"};
const std::vector<std::string> ENGLISH_MONTHS{"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};

// Reloads the language selection before answering, so a call can change the asset's current
// language. Without an asset the answer is false and the English wording is used.
bool Chinese(const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts) {
  if (_texts) _texts->LoadLanguageSelection();
  return _texts && _texts->CurrentLanguage() == Translations::Chinese;
}

// Borrows the range picker's date format for the days named in messages.
std::string DayText(const engine::DateTime& _day) {
  return engine::ui::DateRangePicker::DateText(_day);
}

// Why the active profile has nothing to draw at all.
std::string NoEntriesYet(const Gamestate& _state, bool _chinese) {
  const auto profile = _state.ActiveProfile();
  // A missing profile, a missing name and an empty name all end up as "", which selects the
  // sentence without a name.
  const std::string name = profile && profile->ProfileName() ? *profile->ProfileName() : "";
  if (name.empty())
    return _chinese ? "还没有记录。\n请先在日历中记下心情，再生成图表。"
                    : "No entries yet.\nAdd a day's mood in the calendar, then draw.";
  return FillIn(_chinese ? "{0} 还没有记录。\n请先在日历中记下心情，再生成图表。"
                         : "{0} has no entries yet.\nAdd a day's mood in the calendar, then draw.",
                {name});
}

}  // namespace

void StatisticsController::Awake() {
  BaseWindow<StatisticsProperties>::Awake();
  if (auto* picker = datePicker_DateRange.get())
    picker->onSelectionChanged.AddListener(this, [this] { OnDateSelected(); });
  // The result arrives through this event rather than from the export call, so the notice is shown
  // from here for both kinds of export.
  if (auto* handler = screenshotHandler.get())
    handler->onExportFinished.AddListener(this, [this](const Game::Common::ExportResult& _result) {
      if (auto* notice = exportNotice.get()) notice->Show(_result);
    });
}

void StatisticsController::OnEnable() {
  BaseWindow<StatisticsProperties>::OnEnable();
  ResetGraph();
}

void StatisticsController::OnPropertiesSet() {
  BaseWindow<StatisticsProperties>::OnPropertiesSet();
  // The picker has built its month grid by now, also on the first showing.
  ApplyLanguage();
  ShowReport(Properties());
}

// Runs for each redrawn cell but acts only on the grid's last one, so a full redraw rewrites the
// title once instead of once per cell.
void StatisticsController::TitleChineseMonth(engine::ui::DayCell& _cell) {
  // Chinese writes the year first ("2026年3月"); the grid's own title is month then year.
  auto* grid = datePicker_DateRange ? datePicker_DateRange->calendar() : nullptr;
  // The order matters: the grid and its cells are tested before back(), which is undefined on an
  // empty container, and the language is looked up last, so it is reloaded only for the final
  // cell.
  if (!grid || grid->cells().empty() || grid->cells().back() != &_cell || !grid->title() ||
      !Chinese(localizationDataAsset))
    return;
  const engine::DateTime month = grid->VisibleDate();
  grid->title()->SetText(std::to_string(month.Year()) + "年" + std::to_string(month.Month()) +
                         "月");
}

void StatisticsController::ApplyLanguage() {
  auto* picker = datePicker_DateRange.get();
  if (!picker) return;
  if (localizationDataAsset) localizationDataAsset->LoadLanguageSelection();
  const bool chinese = Chinese(localizationDataAsset);
  picker->SetLabels(chinese ? "开始日期" : "From", chinese ? "结束日期" : "To");
  if (auto* calendar = picker->calendar()) {
    // This method runs each time properties are set; the check keeps a single title listener
    // however often the window is opened.
    if (!monthTitleListener_.connected())
      monthTitleListener_ = calendar->cellRedrawn.AddListener(
          [this](engine::ui::DayCell& _cell) { TitleChineseMonth(_cell); });
    calendar->SetMonthNames(chinese ? CHINESE_MONTHS : ENGLISH_MONTHS);
    // Both lists run from Monday to Sunday and must keep the same order, since the grid takes them
    // by position.
    calendar->SetWeekdayNames(
        chinese ? std::vector<std::string>{"一", "二", "三", "四", "五", "六", "日"}
                : std::vector<std::string>{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"});
    // Comes last so that the redraw uses the new names and finds the title listener already
    // attached.
    calendar->Redraw();
  }
}

// Sets the picker to span all records of the active profile and draws them. Opened any other way,
// the window keeps the picker's dates and waits for DrawGraph.
void StatisticsController::ShowReport(const std::shared_ptr<StatisticsProperties>& _properties) {
  if (!_properties || !_properties->CalledFromCalender) return;
  auto* state = LoadedJournal();
  if (!state) return;
  const auto list = state->DailyExpressionsActiveProfile();
  if (!list || list->empty()) {
    ShowReason("the profile has no records", NoEntriesYet(*state, Chinese(localizationDataAsset)));
    return;
  }
  const auto& records = *list;
  auto byDate = [](const std::shared_ptr<DayMood>& _a, const std::shared_ptr<DayMood>& _b) {
    return _a->ExpressionDate() < _b->ExpressionDate();
  };
  // The records need not be sorted. Both iterators can be dereferenced because the empty list has
  // returned above.
  const auto [first, last] = std::minmax_element(records.begin(), records.end(), byDate);
  if (auto* picker = datePicker_DateRange.get()) {
    // Widens the range by a day at each end: records from 3 to 18 March give 2 to 19 March, so the
    // outermost records fall inside whatever their time of day.
    picker->SetFromDate((*first)->ExpressionDate().AddDays(-1));
    picker->SetToDate((*last)->ExpressionDate().AddDays(1));
  }
  DrawGraph();
}

// Tests the picker's dates and gives each failing case its own message; LoadGraph is reached only
// with both dates set and in order.
void StatisticsController::DrawGraph() {
  auto* picker = datePicker_DateRange.get();
  if (!picker) {
    ResetGraph();
    return;
  }
  const bool chinese = Chinese(localizationDataAsset);
  const auto from = picker->FromDate(), to = picker->ToDate();
  if (!from || !to) {
    if (!from && !to) {
      ShowReason("no From and no To date", chinese ? "请先选择开始日期和结束日期，再生成图表。"
                                                   : "Pick a From and a To date, then draw.");
    } else if (!from) {
      ShowReason("no From date",
                 chinese ? "请先选择开始日期，再生成图表。" : "Pick a From date, then draw.");
    } else {
      ShowReason("no To date",
                 chinese ? "请先选择结束日期，再生成图表。" : "Pick a To date, then draw.");
    }
    return;
  }
  // Only a From strictly later than To is refused; equal dates go on to LoadGraph.
  if (Utility::GetUnixTimestampMilliseconds(*from) > Utility::GetUnixTimestampMilliseconds(*to)) {
    ShowReason("From after To",
               FillIn(chinese ? "开始日期（{0}）晚于结束日期（{1}）。\n请重新选择日期。"
                              : "From ({0}) is after To ({1}).\nPick the days again.",
                      {picker->FromText(), picker->ToText()}));
    return;
  }
  LoadGraph();
}

void StatisticsController::LoadGraph() {
  using Game::Charts::LineChart;
  // The chart is instantiated on the first draw and kept. The legend listeners are added in the
  // same branch, so a redraw does not attach them a second time.
  if (!lineChart) {
    if (auto* container = chartContainer.get()) {
      engine::GameObject* chart = engine::Instantiate(chartPrefab, container);
      lineChart = chart->GetComponent<LineChart>();
      // After the chart's own listener, which switches the line.
      if (auto* made = lineChart.get())
        for (const auto& entry : made->legend.dataList)
          if (auto* button = entry.button.get())
            button->onClick.AddListener(this, [this] { ShowLinesOffNote(); });
    }
  }
  LineChart* chart = lineChart.get();
  if (!chart) return;
  // Hides the previous graph first, so an early return below leaves the blank state and not a
  // chart of the old range.
  ResetGraph();

  auto* picker = datePicker_DateRange.get();
  auto* state = LoadedJournal();
  if (!picker || !state || !picker->FromDate() || !picker->ToDate()) return;
  const bool chinese = Chinese(localizationDataAsset);
  const auto list = state->DailyExpressionsActiveProfile();
  if (!list || list->empty()) {
    ShowReason("the profile has no records", NoEntriesYet(*state, chinese));
    return;
  }
  const auto& records = *list;
  const std::uint64_t from = Utility::GetUnixTimestampMilliseconds(picker->FromDate());
  const std::uint64_t to = Utility::GetUnixTimestampMilliseconds(picker->ToDate());

  // Both ends included; ordered by the date written as a number, worked out once per record.
  std::vector<std::pair<std::int64_t, const DayMood*>> kept;
  // Reserves for the case where every record lies in the range.
  kept.reserve(records.size());
  for (const auto& record : records) {
    const std::uint64_t at = Utility::GetUnixTimestampMilliseconds(record->ExpressionDate());
    // The raw pointers borrow from the shared pointers in records, so kept must not outlive this
    // call.
    if (at >= from && at <= to) kept.emplace_back(record->TimeInMilliseconds(), record.get());
  }
  // Stable, so records with the same key stay in the journal's order, each with its own point.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const auto& _a, const auto& _b) { return _a.first < _b.first; });
  // Counts records, not days: entries on 3, 7 and 20 March give n = 3 and the labels 3/3, 7/3 and
  // 20/3, with no place for the days between.
  const int n = static_cast<int>(kept.size());
  if (n == 0) {
    // Blank axes would only look like an empty journal: name the days that do hold entries.
    const auto [first, last] =
        std::minmax_element(records.begin(), records.end(), [](const auto& _a, const auto& _b) {
          return _a->TimeInMilliseconds() < _b->TimeInMilliseconds();
        });
    const std::string range =
        FillIn(chinese ? "{0} 至 {1} 没有记录。\n" : "No entries from {0} to {1}.\n",
               {picker->FromText(), picker->ToText()});
    const std::string firstDay = DayText((*first)->ExpressionDate());
    const std::string lastDay = DayText((*last)->ExpressionDate());
    // Compares the formatted days rather than the timestamps, so two times on one day do not read
    // as a first and a last day.
    if (firstDay == lastDay) {
      ShowReason(
          "no records in the range",
          range + FillIn(chinese ? "唯一的一条在 {0}。" : "The only one is on {0}.", {firstDay}));
    } else {
      ShowReason("no records in the range",
                 range + FillIn(chinese ? "最早一条在 {0}，最近一条在 {1}。"
                                        : "The first is on {0}, the last on {1}.",
                                {firstDay, lastDay}));
    }
    return;
  }

  // The chart is reused between draws, so old points and axis labels have to go before new ones
  // are added.
  chart->ResetData();
  // Matches the five labels added below, which run from 0 to 10 in steps of 2.5.
  chart->yAxis.splitNumber = 5;
  chart->yAxis.maxSplitNumber = 5;
  chart->yAxis.data.clear();
  for (const char* category : {"0", "2.5", "5", "7.5", "10"}) chart->AddYAxisCategory(category);
  chart->xAxis.splitNumber = n;
  chart->xAxis.maxSplitNumber = n;
  chart->xAxis.data.clear();
  for (const auto& [key, record] : kept) {
    const engine::DateTime& day = record->ExpressionDate();
    chart->AddXAxisCategory(std::to_string(day.Day()) + "/" + std::to_string(day.Month()));
  }
  // IsGraphShown reads this flag, so it must be set before ShowLinesOffNote runs at the end.
  chart->gameObject()->SetActive(true);
  if (auto* hint = emptyHint.get()) hint->gameObject()->SetActive(false);
  // A missing mood counts as 0, so both lines get one point per record and stay in step with the
  // day labels. A record with only a positive score of 7 adds 0 to the first line and 7 to the
  // second.
  for (const auto& [key, record] : kept) {
    chart->AddData(LINE1_KEY, LINE1,
                   record->NegativeMood() ? record->NegativeMood()->MoodScore() : 0, n);
    chart->AddData(LINE2_KEY, LINE2,
                   record->PositiveMood() ? record->PositiveMood()->MoodScore() : 0, n);
  }

  if (auto* caption = chartCaption.get()) {
    const auto profile = state->ActiveProfile();
    caption->SetText(profile && profile->ProfileName() ? *profile->ProfileName() : "");
  }
  if (auto* range = chartRange.get()) range->SetText(picker->FromText() + " – " + picker->ToText());
  // The one place that enables export; the returns above leave it disabled by ResetGraph.
  SetExportable(true);
  ShowLinesOffNote();
}

// Shows the note while a graph is visible with every legend entry switched off. It toggles the
// note's parent, so the backing comes and goes with the text.
void StatisticsController::ShowLinesOffNote() {
  auto* note = linesOffNote.get();
  engine::GameObject* backing = note ? note->gameObject()->parent() : nullptr;
  if (!backing) return;
  const auto* chart = lineChart.get();
  // IsGraphShown comes first because it also rules out a null chart. The empty test is needed
  // since none_of is true for an empty list, which would count as all lines off.
  const bool allOff = IsGraphShown() && !chart->legend.dataList.empty() &&
                      std::none_of(chart->legend.dataList.begin(), chart->legend.dataList.end(),
                                   [](const Game::Charts::LegendData& _e) { return _e.show; });
  backing->SetActive(allOff);
  if (!allOff || !localizationDataAsset) return;
  note->SetText(FillIn(
      Chinese(localizationDataAsset) ? "两条线都已隐藏：点按“{0}”或“{1}”即可重新显示。"
                                     : "Both lines are off: tap {0} or {1} to show one again.",
      {localizationDataAsset->GetLocalizedText(LocalizationKey::Statistics_Negative),
       localizationDataAsset->GetLocalizedText(LocalizationKey::Statistics_Positive)}));
}

// Returns the window to its blank state: chart hidden, captions empty, general hint visible,
// export disabled. Each widget is optional, and repeated calls do no harm.
void StatisticsController::ResetGraph() {
  if (auto* chart = lineChart.get()) chart->gameObject()->SetActive(false);
  if (auto* caption = chartCaption.get()) caption->SetText("");
  if (auto* range = chartRange.get()) range->SetText("");
  if (auto* hint = emptyHint.get()) {
    hint->SetText(FirstHint());
    hint->gameObject()->SetActive(true);
  }
  // Must follow the hiding of the chart: IsGraphShown is then false, which takes the note away
  // too.
  ShowLinesOffNote();
  SetExportable(false);
}

void StatisticsController::ShowReason(const char* _case, const std::string& _reason) {
  // Goes first because it writes the general hint, which would otherwise overwrite the reason.
  ResetGraph();
  if (auto* hint = emptyHint.get()) hint->SetText(_reason);
  // The case, not the text: that may hold the profile's name.
  GameLogger::Log(this, std::string("StatisticsController: nothing to draw: ") + _case);
}

std::string StatisticsController::FirstHint() const {
  return localizationDataAsset
             ? localizationDataAsset->GetLocalizedText(LocalizationKey::Statistics_ShowDataOnGraph)
             : std::string();
}

// The chart's own active flag is the only record of this: LoadGraph sets it and ResetGraph clears
// it. Before the first draw there is no chart and the answer is false.
bool StatisticsController::IsGraphShown() const {
  const auto* chart = lineChart.get();
  return chart && chart->gameObject()->activeSelf();
}

void StatisticsController::SetExportable(bool _exportable) {
  for (engine::ui::Button* button : {pngButton.get(), pdfButton.get()})
    Kit::SetInteractable(button, _exportable);
}

// Only logs the choice; picking a date leaves the chart as it is until DrawGraph is called.
void StatisticsController::OnDateSelected() {
  auto* picker = datePicker_DateRange.get();
  if (!picker) return;
  GameLogger::Log(
      this, "Selected FromDate: " + picker->FromText() + "\nSelected ToDate: " + picker->ToText());
}

// Returns true, after telling the user, if an export is still running. _pdf is the kind now asked
// for, exportingPdf_ the kind last started.
bool StatisticsController::SayIfBusy(bool _pdf) {
  auto* handler = screenshotHandler.get();
  if (!handler || !handler->IsExporting()) return false;
  const bool chinese = Chinese(localizationDataAsset);
  std::string text;
  // The same kind asked for twice needs one name, a different kind needs both: asking for a
  // picture while a PDF runs gives "Still busy with the PDF: try the picture again in a moment."
  if (_pdf == exportingPdf_) {
    text = exportingPdf_ ? (chinese ? "还在处理 PDF，请稍后再试。"
                                    : "Still busy with the PDF: try again in a moment.")
                         : (chinese ? "还在处理图片，请稍后再试。"
                                    : "Still busy with the picture: try again in a moment.");
  } else {
    text = exportingPdf_
               ? (chinese ? "还在处理 PDF，请稍后再保存图片。"
                          : "Still busy with the PDF: try the picture again in a moment.")
               : (chinese ? "还在处理图片，请稍后再保存 PDF。"
                          : "Still busy with the picture: try the PDF again in a moment.");
  }
  // A toast, so the note of the export that runs keeps saying where its file went.
  ShowToast(Frame(), text);
  return true;
}

void StatisticsController::ExportAsPNG() {
  GameLogger::Log(this, "StatisticsController-ExportAsPNG clicked");
  auto* handler = screenshotHandler.get();
  if (!handler) return;
  // While an export runs, exportingPdf_ and the notice stay untouched, so they keep describing
  // that export and not the refused one.
  if (!SayIfBusy(false)) {
    exportingPdf_ = false;
    // The last notice stands over the chart: out of the picture.
    if (auto* notice = exportNotice.get()) notice->Hide();
  }
  handler->TakeScreenShotClicked();
}

void StatisticsController::ExportAsPDF() {
  GameLogger::Log(this, "StatisticsController-ExportAsPDF clicked");
  auto* handler = screenshotHandler.get();
  if (!handler) return;
  // As for the picture, the kind is recorded and the old notice hidden before the handler is
  // called.
  if (!SayIfBusy(true)) {
    exportingPdf_ = true;
    if (auto* notice = exportNotice.get()) notice->Hide();
  }
  handler->TakePDFScreenShotClicked();
}

void StatisticsController::Close() {
  // Clears the graph before the base class closes the window, so the old chart and enabled export
  // buttons are not carried into the next opening.
  ResetGraph();
  BaseWindow<StatisticsProperties>::Close();
}

}  // namespace Game::UI
