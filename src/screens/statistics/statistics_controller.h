#pragma once

#include <memory>
#include <string>

#include "charts/line_chart.h"
#include "export/screenshot_handler.h"
#include "platform/core/connection.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/date_range_picker.h"
#include "platform/ui/text.h"
#include "screens/shared/base_window.h"
#include "screens/shared/export_notice.h"
#include "screens/shared/statistics_properties.h"

namespace Game::Model::Metadata {
class LocalizationDataAsset;
}

namespace Game::UI {

// The statistics window: a line chart of the active profile's daily strengths, the negative and
// the positive half, one point per stored day of the range picked, and its export as a PNG
// picture or a PDF. Opened from the calendar it charts the whole record at once; otherwise it
// waits for Draw.
class StatisticsController : public BaseWindow<StatisticsProperties> {
 public:
  static constexpr const char* LINE1 = "Negative";
  static constexpr const char* LINE1_KEY = "line1";
  static constexpr const char* LINE2 = "Positive";
  static constexpr const char* LINE2_KEY = "line2";

  engine::Ref<engine::ui::DateRangePicker>
      datePicker_DateRange;  // NOLINT(readability-identifier-naming): the layout's field name
  engine::Ref<Game::Common::ScreenshotHandler> screenshotHandler;
  engine::Prefab chartPrefab;
  engine::Ref<engine::GameObject> chartContainer;
  engine::Ref<Game::Charts::LineChart> lineChart;

  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;
  // Who and which days the chart shows, above it (and so in the exported picture).
  engine::Ref<engine::ui::Text> chartCaption;
  engine::Ref<engine::ui::Text> chartRange;
  // Says what the card is for while it holds no chart, or why the last Draw drew none.
  engine::Ref<engine::ui::Text> emptyHint;
  // Over the plot while both lines are switched off; its parent is the note's backing.
  engine::Ref<engine::ui::Text> linesOffNote;
  // The PNG and PDF buttons: usable while a chart is shown.
  engine::Ref<engine::ui::Button> pngButton;
  engine::Ref<engine::ui::Button> pdfButton;
  engine::Ref<ExportNotice> exportNotice;

  void DrawGraph();
  void OnDateSelected();
  void ExportAsPNG();
  void ExportAsPDF();
  void ResetGraph();
  void Close() override;

  // Whether a chart is shown.
  bool IsGraphShown() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnPropertiesSet() override;

 private:
  void ShowReport(const std::shared_ptr<StatisticsProperties>& _properties);
  void LoadGraph();
  // Hides the chart and says on the card why nothing is drawn; the log names only the case.
  void ShowReason(const char* _case, const std::string& _reason);
  // The hint of an empty card in the current language.
  std::string FirstHint() const;
  // With both lines switched off in the legend, says on the card how to bring one back.
  void ShowLinesOffNote();
  // A tap on an export button while the last export still runs: says so.
  bool SayIfBusy(bool _pdf);
  void ApplyLanguage();
  void SetExportable(bool _exportable);
  void TitleChineseMonth(engine::ui::DayCell& _cell);

  engine::Connection monthTitleListener_;
  bool exportingPdf_ = false;  // the kind of the export last started
};

}  // namespace Game::UI
