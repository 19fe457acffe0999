/*
 * Draws the active profile's two mood halves as lines over a picked date range and manages the
 * export of the result. Opening the window applies the language and, when it comes from the
 * calendar, sets the range to span the stored records; from there, as from the Draw button,
 * control goes through DrawGraph to LoadGraph, which filters, sorts and feeds the chart. Chart,
 * hint and export buttons share one state: either the chart is active and export is enabled, or
 * the hint shows and export is off. ResetGraph returns to the second state without destroying the
 * chart.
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
#include "screens/shared/layout_kit.h"
#include "screens/shared/loaded_journal.h"

namespace Game::UI {

using Game::Model::Metadata::DayMood;
using Game::Model::Metadata::Translations;
using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::Utility;

namespace {

const std::vector<std::string> CHINESE_MONTHS{"1月", "2月", "3月", "4月",  "5月",  "6月",
                                              "7月", "8月", "9月", "10月", "11月", "12月"};
const std::vector<std::string> ENGLISH_MONTHS{"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};

// Without a localization asset this is false, so the window falls back to the English names.
bool Chinese(const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts) {
  return _texts && _texts->CurrentLanguage() == Translations::Chinese;
}

}  // namespace

void StatisticsController::Awake() {
  // The picker and the handler are looked up once here, so they must be assigned before Awake
  // runs. The notice is looked up only when an export finishes and may be assigned later.
  BaseWindow<StatisticsProperties>::Awake();
  if (auto* picker = datePicker_DateRange.get())
    picker->onSelectionChanged.AddListener(this, [this] { OnDateSelected(); });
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

void StatisticsController::TitleChineseMonth(engine::ui::DayCell& _cell) {
  // Chinese writes the year first ("2026年3月"); the grid's own title is month then year.
  auto* grid = datePicker_DateRange ? datePicker_DateRange->calendar() : nullptr;
  // The redraw event comes with a cell, but only the grid's last cell gets past this test, so the
  // title is not rewritten for each day.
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
  // Must come before the language is read on the next line, so that a selection changed since the
  // last showing takes effect.
  if (localizationDataAsset) localizationDataAsset->LoadLanguageSelection();
  const bool chinese = Chinese(localizationDataAsset);
  picker->SetLabels(chinese ? "开始日期" : "From", chinese ? "结束日期" : "To");
  if (auto* calendar = picker->calendar()) {
    // This method runs each time properties are set, so the listener is added only while none is
    // connected. It has to be in place before Redraw below, which gives the Chinese title its
    // chance to replace the grid's own.
    if (!monthTitleListener_.connected())
      monthTitleListener_ = calendar->cellRedrawn.AddListener(
          [this](engine::ui::DayCell& _cell) { TitleChineseMonth(_cell); });
    calendar->SetMonthNames(chinese ? CHINESE_MONTHS : ENGLISH_MONTHS);
    calendar->SetWeekdayNames(
        chinese ? std::vector<std::string>{"一", "二", "三", "四", "五", "六", "日"}
                : std::vector<std::string>{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"});
    calendar->Redraw();
  }
}

void StatisticsController::ShowReport(const std::shared_ptr<StatisticsProperties>& _properties) {
  if (!_properties || !_properties->CalledFromCalender) return;
  auto* state = LoadedJournal();
  if (!state) return;
  const auto list = state->DailyExpressionsActiveProfile();
  if (!list || list->empty()) return;
  const auto& records = *list;
  auto byDate = [](const std::shared_ptr<DayMood>& _a, const std::shared_ptr<DayMood>& _b) {
    return _a->ExpressionDate() < _b->ExpressionDate();
  };
  // The list is not empty here, so both iterators can be dereferenced.
  const auto [first, last] = std::minmax_element(records.begin(), records.end(), byDate);
  if (auto* picker = datePicker_DateRange.get()) {
    // One day is added at either end: records from 3 to 10 March give the range 2 to 11 March, so
    // the outermost records fall inside it whatever their time of day.
    picker->SetFromDate((*first)->ExpressionDate().AddDays(-1));
    picker->SetToDate((*last)->ExpressionDate().AddDays(1));
  }
  DrawGraph();
}

void StatisticsController::DrawGraph() {
  auto* picker = datePicker_DateRange.get();
  // An empty field text stands for a date not picked yet; the chart is then cleared instead of
  // drawn with half a range.
  if (!picker || picker->FromText().empty() || picker->ToText().empty()) {
    ResetGraph();
    return;
  }
  LoadGraph();
}

void StatisticsController::LoadGraph() {
  using Game::Charts::LineChart;
  // The chart is instantiated on the first draw and reused afterwards, with its old data cleared
  // further down.
  if (!lineChart) {
    if (auto* container = chartContainer.get()) {
      engine::GameObject* chart = engine::Instantiate(chartPrefab, container);
      lineChart = chart->GetComponent<LineChart>();
    }
  }
  LineChart* chart = lineChart.get();
  if (!chart) return;
  // The empty state is set up first, so each early return below leaves the hint visible and export
  // disabled, not an outdated chart.
  chart->gameObject()->SetActive(false);
  if (auto* hint = emptyHint.get()) hint->SetActive(true);
  SetExportable(false);

  auto* picker = datePicker_DateRange.get();
  auto* state = LoadedJournal();
  if (!picker || !state) return;
  const auto list = state->DailyExpressionsActiveProfile();
  if (!list || list->empty()) return;
  const auto& records = *list;
  const std::uint64_t from = Utility::GetUnixTimestampMilliseconds(picker->FromDate());
  const std::uint64_t to = Utility::GetUnixTimestampMilliseconds(picker->ToDate());

  // Both ends included; ordered by the date written as a number, worked out once per record.
  std::vector<std::pair<std::int64_t, const DayMood*>> kept;
  kept.reserve(records.size());
  for (const auto& record : records) {
    const std::uint64_t at = Utility::GetUnixTimestampMilliseconds(record->ExpressionDate());
    if (at >= from && at <= to) kept.emplace_back(record->TimeInMilliseconds(), record.get());
  }
  // Records with the same key keep their stored order.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const auto& _a, const auto& _b) { return _a.first < _b.first; });
  const int n = static_cast<int>(kept.size());

  // Data and categories are both emptied before refilling, as the calls below add to what is
  // there.
  chart->ResetData();
  chart->yAxis.splitNumber = 5;
  chart->yAxis.maxSplitNumber = 5;
  chart->yAxis.data.clear();
  for (const char* category : {"0", "2.5", "5", "7.5", "10"}) chart->AddYAxisCategory(category);
  chart->xAxis.splitNumber = n;
  chart->xAxis.maxSplitNumber = n;
  chart->xAxis.data.clear();
  // Labels and points are added in the same sorted order, so the third label belongs to the third
  // point of each line. 5 March becomes "5/3".
  for (const auto& [key, record] : kept) {
    const engine::DateTime& day = record->ExpressionDate();
    chart->AddXAxisCategory(std::to_string(day.Day()) + "/" + std::to_string(day.Month()));
  }
  chart->gameObject()->SetActive(true);
  if (auto* hint = emptyHint.get()) hint->SetActive(false);
  // A day that lacks one half counts as 0 for it, which keeps both lines at n points and aligned
  // with the labels.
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
  // Export is enabled last, once the chart, the name and the range that go into the picture are
  // all in place.
  SetExportable(true);
}

void StatisticsController::ResetGraph() {
  if (auto* chart = lineChart.get()) chart->gameObject()->SetActive(false);
  if (auto* caption = chartCaption.get()) caption->SetText("");
  if (auto* range = chartRange.get()) range->SetText("");
  if (auto* hint = emptyHint.get()) hint->SetActive(true);
  SetExportable(false);
}

bool StatisticsController::IsGraphShown() const {
  const auto* chart = lineChart.get();
  return chart && chart->gameObject()->activeSelf();
}

void StatisticsController::SetExportable(bool _exportable) {
  for (engine::ui::Button* button : {pngButton.get(), pdfButton.get()})
    Kit::SetInteractable(button, _exportable);
}

void StatisticsController::OnDateSelected() {
  auto* picker = datePicker_DateRange.get();
  if (!picker) return;
  GameLogger::Log(
      this, "Selected FromDate: " + picker->FromText() + "\nSelected ToDate: " + picker->ToText());
}

void StatisticsController::ExportAsPNG() {
  GameLogger::Log(this, "StatisticsController-ExportAsPNG clicked");
  auto* handler = screenshotHandler.get();
  if (!handler) return;
  // The last notice stands over the chart: out of the picture.
  if (auto* notice = exportNotice.get(); notice && !handler->IsExporting()) notice->Hide();
  handler->TakeScreenShotClicked();
}

void StatisticsController::ExportAsPDF() {
  GameLogger::Log(this, "StatisticsController-ExportAsPDF clicked");
  auto* handler = screenshotHandler.get();
  if (!handler) return;
  // As for the picture, the notice goes before the capture is requested and is left alone while an
  // export is still running.
  if (auto* notice = exportNotice.get(); notice && !handler->IsExporting()) notice->Hide();
  handler->TakePDFScreenShotClicked();
}

void StatisticsController::Close() {
  ResetGraph();
  BaseWindow<StatisticsProperties>::Close();
}

}  // namespace Game::UI
