#include "screens/statistics/statistics_layout.h"

#include "charts/line_chart.h"
#include "export/pdf_generater.h"
#include "export/screenshot_handler.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/ui/date_range_picker.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "screens/shared/export_notice.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/theme.h"
#include "screens/statistics/statistics_controller.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Charts::AxisType;
using Game::Charts::LineChart;
using Game::Model::Metadata::DayMoodAsset;
using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::LocalizationKey;

namespace {

constexpr float HEADER_TOP = 24;
constexpr float FIELDS_HEIGHT = 128;  // the picker's From and To fields
constexpr float CALENDAR_HEIGHT = 500;
constexpr float PICKER_HEIGHT = FIELDS_HEIGHT + T::SPACE_S + CALENDAR_HEIGHT;
// The chart card takes what the column leaves below the header, the range and Draw. It is a fixed
// size, not a share of the column, because the chart lays itself out once for the size it is
// made in.
constexpr float BODY_HEIGHT =
    T::CANVAS_HEIGHT - HEADER_TOP - T::TOUCH_TARGET - T::SPACE_XS - T::SCREEN_MARGIN;
constexpr float CARD_HEIGHT = BODY_HEIGHT - PICKER_HEIGHT - T::BUTTON_HEIGHT - 2 * T::SPACE_S;
constexpr float CARD_ROW = T::TOUCH_TARGET;  // the caption and the export buttons
constexpr float PNG_WIDTH = 320;
constexpr float PDF_WIDTH = 150;
constexpr float CHART_INSET = T::SPACE_XS;
constexpr float CHART_TOP = T::SPACE_S + CARD_ROW + T::SPACE_XS / 2;
// The plot area's margins inside the chart (room for the axis labels and the legend).
constexpr float PLOT_LEFT = 104;
constexpr float PLOT_RIGHT = 40;
constexpr float PLOT_TOP = 112;
constexpr float PLOT_BOTTOM = 72;
constexpr float LINES_OFF_HEIGHT = 150;

using Kit::Localize;

engine::ui::DateRangePicker* BuildRange(engine::GameObject* _column) {
  auto* range = Kit::Item(_column, "DateRange", {T::CONTENT_WIDTH, PICKER_HEIGHT});
  // The month grid below the two fields stands on a card; the picker adds its own children
  // after this one, so the card is drawn behind them.
  Kit::Card(Kit::Box(range, "CalendarCard", {0, FIELDS_HEIGHT + T::SPACE_S},
                     {T::CONTENT_WIDTH, CALENDAR_HEIGHT}));
  return range->AddComponent<engine::ui::DateRangePicker>();
}

void BuildChartCard(engine::GameObject* _column, StatisticsController* _controller,
                    Game::Common::ScreenshotHandler* _handler,
                    const std::shared_ptr<LocalizationDataAsset>& _texts) {
  auto* card = Kit::Item(_column, "ChartCard", {T::CONTENT_WIDTH, CARD_HEIGHT});
  Kit::Card(card);
  const float buttonsWidth = PNG_WIDTH + T::SPACE_XS + PDF_WIDTH;
  // Who and which days: in the exported picture too.
  const float captionWidth = T::CONTENT_WIDTH - 2 * T::CARD_PADDING - buttonsWidth - T::SPACE_XS;
  auto nameStyle = Kit::Section();
  nameStyle.size = T::TEXT_BODY;
  auto* name = Kit::Label(
      Kit::Box(card, "Profile", {T::CARD_PADDING, T::SPACE_S}, {captionWidth, CARD_ROW / 2}), "",
      nameStyle);
  name->SetEllipsis(true);
  name->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  name->SetVerticalOverflow(engine::VerticalWrapMode::Truncate);
  auto rangeStyle = Kit::Caption();
  rangeStyle.wrap = false;
  auto* range = Kit::Label(Kit::Box(card, "Range", {T::CARD_PADDING, T::SPACE_S + CARD_ROW / 2},
                                    {captionWidth, CARD_ROW / 2}),
                           "", rangeStyle);
  _controller->chartCaption = name;
  _controller->chartRange = range;

  const float buttonsX = T::CONTENT_WIDTH - T::CARD_PADDING - buttonsWidth;
  auto* png =
      Kit::Button(Kit::Box(card, "ExportPNG", {buttonsX, T::SPACE_S}, {PNG_WIDTH, CARD_ROW}),
                  Kit::ButtonKind::Secondary, "");
  Localize(Kit::ButtonLabel(png), LocalizationKey::Statistics_SaveInPNG, _texts);
  png->onClick.AddListener(_controller, [_controller] { _controller->ExportAsPNG(); });
  auto* pdf =
      Kit::Button(Kit::Box(card, "ExportPDF", {buttonsX + PNG_WIDTH + T::SPACE_XS, T::SPACE_S},
                           {PDF_WIDTH, CARD_ROW}),
                  Kit::ButtonKind::Secondary, "PDF");
  pdf->onClick.AddListener(_controller, [_controller] { _controller->ExportAsPDF(); });
  _controller->pngButton = png;
  _controller->pdfButton = pdf;

  auto* container =
      Kit::Box(card, "Chart", {CHART_INSET, CHART_TOP},
               {T::CONTENT_WIDTH - 2 * CHART_INSET, CARD_HEIGHT - CHART_TOP - CHART_INSET});
  _controller->chartContainer = container;
  // What the empty card is for, until a chart stands on it, or why a range could not be drawn
  // (the controller writes it).
  auto hintStyle = Kit::Caption();
  hintStyle.alignment = engine::TextAnchor::MiddleCenter;
  auto* hint = Kit::Label(Kit::Fill(container, "Hint", T::CARD_PADDING, 0, T::CARD_PADDING, 0), "",
                          hintStyle);
  _controller->emptyHint = hint;

  // Over the chart's empty plot while both lines are switched off: how to bring one back.
  const float plotTop = CHART_TOP + PLOT_TOP, plotBottom = CHART_INSET + PLOT_BOTTOM;
  const float band = (CARD_HEIGHT - plotTop - plotBottom - LINES_OFF_HEIGHT) / 2;
  auto* linesOff = Kit::Fill(card, "LinesOff", CHART_INSET + PLOT_LEFT + T::SPACE_S, plotTop + band,
                             CHART_INSET + PLOT_RIGHT + T::SPACE_S, plotBottom + band);
  Kit::Panel(linesOff, T::CARD)->SetRaycastTarget(false);
  _controller->linesOffNote =
      Kit::Label(Kit::Fill(linesOff, "Text", T::SPACE_XS, 0, T::SPACE_XS, 0), "", hintStyle);
  linesOff->SetActive(false);

  // Over everything on the card, shown only while it fades after a capture.
  auto* flashObject = Kit::Fill(card, "Flash");
  auto* flash = Kit::Panel(flashObject, T::CARD, T::CARD_RADIUS);
  flash->SetRaycastTarget(false);
  flashObject->SetActive(false);

  _handler->screenshotRect = card;
  _handler->imageFlash = flash;
  _handler->screenshotHideItems = {png->gameObject(), pdf->gameObject()};
}

void Build(engine::GameObject& _root, const std::shared_ptr<const DayMoodAsset>& _catalog,
           const std::shared_ptr<LocalizationDataAsset>& _texts) {
  _root.rect().Stretch();
  Kit::Panel(&_root, T::BACKGROUND);
  auto* controller = _root.AddComponent<StatisticsController>();
  controller->localizationDataAsset = _texts;
  // Only the recipe is stored here. No chart exists until the controller's first draw, so the hint
  // has the container to itself until then.
  controller->chartPrefab = StatisticsChartTemplate(_catalog, _texts);
  auto* handler = _root.AddComponent<Game::Common::ScreenshotHandler>();
  handler->pDFGenerater = _root.AddComponent<Game::Common::PDFGenerater>();
  controller->screenshotHandler = handler;

  // Top to bottom: the header, then the range, Draw and the chart card taking the rest.
  Kit::Column(&_root, 0, {0, HEADER_TOP, 0, T::SCREEN_MARGIN}, engine::TextAnchor::UpperCenter);
  const Kit::Header header = Kit::WindowHeader(&_root, "Back");
  header.back->onClick.AddListener(controller, [controller] { controller->Close(); });
  Localize(header.title, LocalizationKey::MainMenu_Statistics, _texts);
  // This gap, the header's height and the root's top and bottom padding are the terms subtracted
  // in BODY_HEIGHT; changing one of them here alone would make the body too tall or too short for
  // the canvas.
  Kit::Gap(&_root, T::SPACE_XS);
  auto* column = Kit::Item(&_root, "Body", {T::CONTENT_WIDTH, BODY_HEIGHT});
  Kit::Column(column, T::SPACE_S);

  controller->datePicker_DateRange = BuildRange(column);
  auto* draw = Kit::Button(Kit::Item(column, "Draw", {T::CONTENT_WIDTH, T::BUTTON_HEIGHT}),
                           Kit::ButtonKind::Primary, "");
  Localize(Kit::ButtonLabel(draw), LocalizationKey::Statistics_DrawGraph, _texts);
  draw->onClick.AddListener(controller, [controller] { controller->DrawGraph(); });
  BuildChartCard(column, controller, handler, _texts);

  // Added to the root after the body, so it is drawn over the chart card rather than behind it.
  controller->exportNotice =
      BuildExportNotice(&_root, T::CONTENT_WIDTH, T::SCREEN_MARGIN + T::SPACE_XS, _texts);
}

}  // namespace

engine::Prefab StatisticsChartTemplate(std::shared_ptr<const DayMoodAsset> _catalog,
                                       const std::shared_ptr<LocalizationDataAsset>& _texts) {
  return engine::Prefab{
      "LineChart", [_catalog, _texts](engine::GameObject& _root) {
        _root.rect().Stretch();
        auto* chart = _root.AddComponent<LineChart>();
        chart->localizationDataAsset = _texts;
        chart->SetRaycastTarget(false);
        chart->SetSoftEdges(true);
        // The card behind it is the background.
        chart->backgroundColor = engine::Color{1, 1, 1, 0};
        chart->fontSize = 30;
        chart->smallFontSize = T::TEXT_CAPTION;
        chart->labelColor = T::TEXT_SECONDARY;
        chart->axisColor = engine::render::Rgb(0xB9B4AC);
        chart->splitLineColor = T::CARD_BORDER;
        chart->legendTextColor = T::TEXT;
        chart->legendOffColor = T::SECONDARY_BUTTON;
        chart->legendRadius = 32;
        chart->title.show = false;
        chart->coordinate = {true, PLOT_LEFT, PLOT_RIGHT, PLOT_TOP, PLOT_BOTTOM, 1.5f, 10};
        chart->xAxis.type = AxisType::category;
        chart->xAxis.boundaryGap = true;
        chart->yAxis.type = AxisType::value;
        chart->yAxis.showSplitLine = true;
        chart->legend.location = Game::Charts::Location::top;
        chart->legend.dataWid = 240;
        chart->legend.dataHig = 64;
        chart->legend.dataSpace = T::SPACE_S;
        chart->legend.top = T::SPACE_XS;
        const engine::Color negative = _catalog ? _catalog->SideColor(false) : T::ACCENT;
        const engine::Color positive = _catalog ? _catalog->SideColor(true) : T::HIGHLIGHT;
        Game::Charts::LegendData line1;
        line1.key = StatisticsController::LINE1_KEY;
        line1.text = StatisticsController::LINE1;
        line1.color = negative;
        Game::Charts::LegendData line2;
        line2.key = StatisticsController::LINE2_KEY;
        line2.text = StatisticsController::LINE2;
        line2.color = positive;
        chart->legend.dataList = {line1, line2};
        Game::Charts::Series series1;
        series1.legendKey = StatisticsController::LINE1_KEY;
        Game::Charts::Series series2;
        series2.legendKey = StatisticsController::LINE2_KEY;
        chart->seriesList = {series1, series2};
        chart->lineInfo.tickness = 3;
        chart->lineInfo.showPoint = true;
        chart->lineInfo.pointType = Game::Charts::PointType::cicle;
        chart->lineInfo.pointWid = 10;
        // Markers wear their line's colour; a rim of the card's colour sets them off the lines.
        chart->lineInfo.pointColor = T::CARD;
      }};
}

// Build runs anew for each instance, so windows share the catalog and the texts but no objects of
// the layout.
engine::Prefab StatisticsTemplate(std::shared_ptr<const DayMoodAsset> _catalog,
                                  const std::shared_ptr<LocalizationDataAsset>& _texts) {
  return engine::Prefab{"StatisticsUI", [_catalog, _texts](engine::GameObject& _root) {
                          Build(_root, _catalog, _texts);
                        }};
}

void RegisterStatisticsTemplate(std::shared_ptr<const DayMoodAsset> _catalog,
                                const std::shared_ptr<LocalizationDataAsset>& _texts) {
  // The catalog was passed by value and is handed on by move; the texts are copied, as the caller
  // keeps its own pointer.
  engine::Resources::Register(STATISTICS_TEMPLATE, StatisticsTemplate(std::move(_catalog), _texts));
}

}  // namespace Game::UI
