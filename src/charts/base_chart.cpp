/*
 * Lays out and draws what charts have in common: title, axis labels, legend buttons and the
 * coordinate frame. Settings are plain fields; CheckChart compares them with the copies it last
 * saw and calls the matching On...Changed handler, which rebuilds or moves the child objects.
 * Update runs that check until a pass finds nothing new, then rests until Watch wakes it. Lines go
 * into the mesh through OnPopulateMesh in units that grow upwards from the lower-left corner, and
 * OnMeshBuilt turns them over for the engine. Axis handlers also set the split counts that the
 * position functions read.
 */
#include "charts/base_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/chart_utils.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace Game::Charts {

using engine::TextAnchor;
using Game::Model::Metadata::LocalizationKey;

namespace {

// How wide a label's text is, without asking the renderer (so charts lay out the same with and
// without one): digits and separators of the interface face are about 0.6 em, CJK characters 1 em.
float EstimatedTextWidth(const std::string& _text, float _fontSize) {
  // The lead byte gives the sequence length, and from three bytes on a character counts as wide.
  // "10月" makes 0.6 + 0.6 + 1 = 2.2 em, or 44 units at font size 20.
  float em = 0;
  for (size_t i = 0; i < _text.size();) {
    const auto lead = static_cast<unsigned char>(_text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    em += length >= 3 ? 1.0f : 0.6f;
    i += length;
  }
  return em * _fontSize;
}

}  // namespace

// ---- settings records ----

const LegendData* Legend::EntryFor(int _index) const {
  if (dataList.empty()) return nullptr;
  // An index without an entry of its own falls back to the first one, so a legend with a single
  // entry governs the visibility and colour of every series.
  if (_index < 0 || _index >= static_cast<int>(dataList.size())) return &dataList.front();
  return &dataList[static_cast<size_t>(_index)];
}

bool Legend::IsShown(int _index) const {
  const LegendData* entry = EntryFor(_index);
  // With an empty legend nothing can be switched off, so each series counts as shown.
  return !entry || entry->show;
}

engine::Color Legend::GetColor(int _index) const {
  const LegendData* entry = EntryFor(_index);
  return entry ? entry->color : engine::Color{1, 1, 1, 1};
}

float Series::Max() const {
  // Starting from 0 means that an empty series, or one with only negative values, has the maximum
  // 0.
  float max = 0;
  for (const SeriesData& d : dataList) max = std::max(max, d.value);
  return max;
}

float Series::Total() const {
  float total = 0;
  for (const SeriesData& d : dataList) total += d.value;
  return total;
}

// ---- geometry ----

float BaseChart::chartWid() const {
  return transform().rect().width;
}

float BaseChart::chartHig() const {
  return transform().rect().height;
}

// The distance between neighbouring points: s splits enclose s - 1 steps. With 0 or 1 splits the
// whole width is returned, which avoids dividing by zero.
float BaseChart::CategoryStep() const {
  const int s = xAxis.splitNumber;
  return s > 1 ? coordinateWid() / static_cast<float>(s - 1) : coordinateWid();
}

float BaseChart::CategoryX(int _index) const {
  // A single split has no spacing: its one point stands in the middle.
  if (xAxis.splitNumber <= 1) return coordinate.left + coordinateWid() / 2;
  const float step = CategoryStep();
  // With boundaryGap four categories give 5 splits; over a width of 200 the step is 50 and the
  // points stand at 25, 75, 125 and 175 from the left margin. Without it they start on the margin
  // itself and the last one stands at the right end.
  return coordinate.left + (xAxis.boundaryGap ? step / 2 : 0) + step * static_cast<float>(_index);
}

// Charts without a positive maximum are scaled to 10, so dividing by this value is possible even
// with no data.
float BaseChart::DrawingMaxValue() const {
  const float max = GetMaxValue();
  return max > 0 ? max : 10;
}

engine::Vector2 BaseChart::YLabelPosition(int _index) const {
  const int s = yAxis.splitNumber;
  const float step = s > 1 ? coordinateHig() / static_cast<float>(s - 1) : coordinateHig();
  // A category with boundaryGap is labelled in the middle of its band, other labels stand level
  // with their tick. With three categories and 4 splits the labels sit at 0.5, 1.5 and 2.5 steps.
  const float at = yAxis.IsCategory() && yAxis.boundaryGap ? static_cast<float>(_index) + 0.5f
                                                           : static_cast<float>(_index);
  return {coordinate.left - coordinate.scaleLen - 2, coordinate.bottom + step * at};
}

// On a category axis _index is the place in the list of labels, not the category: when labels are
// thinned out, xLabelCategories_ translates it.
engine::Vector2 BaseChart::XLabelPosition(int _index) const {
  if (xAxis.IsCategory()) {
    // The label's top edge stands 5 units under the tick, centred on its category's point.
    const int category = _index < static_cast<int>(xLabelCategories_.size())
                             ? xLabelCategories_[static_cast<size_t>(_index)]
                             : _index;
    return {CategoryX(category), coordinate.bottom - coordinate.scaleLen - 5};
  }
  const int s = xAxis.splitNumber;
  const float step = s > 1 ? coordinateWid() / static_cast<float>(s - 1) : coordinateWid();
  // The half step makes up for the label's box, which is one step wide and positioned by its right
  // edge. The middle of the text thus falls on _index steps from the left, under its tick.
  return {coordinate.left + step * (static_cast<float>(_index) + 0.5f),
          coordinate.bottom - coordinate.scaleLen - 10};
}

// ---- life ----

void BaseChart::Awake() {
  MeshGraphic::Awake();
  SetUp();
}

void BaseChart::OnEnable() {
  MeshGraphic::OnEnable();
  Watch();
}

void BaseChart::Update() {
  // The check repeats until a pass changes nothing, as one handler can cause the next change.
  // After that the chart rests, and a field written directly goes unnoticed until Watch is called,
  // for example through RefreshChart.
  if (!CheckChart()) SetWantsUpdate(false);
}

void BaseChart::Watch() {
  SetWantsUpdate(true);
}

void BaseChart::SetUp() {
  // Runs once: a second pass would place the chart again and repeat the building of its children.
  if (setUp_) return;
  setUp_ = true;
  // Anchors and pivot at the lower-left corner, keeping the place the template gave the chart.
  engine::RectTransform& rt = transform();
  // Size and corner must be read before the anchors and pivot are replaced, because both feed into
  // them. The engine's y grows downwards, so yMax is the lower edge. With both anchors on one
  // point the size delta is the size itself.
  const engine::Rect r = rt.rect();
  const engine::Vector2 corner = rt.localPosition() + engine::Vector2{r.xMin(), r.yMax()};
  rt.SetAnchors({0, 1}, {0, 1});
  rt.SetPivot({0, 1});
  rt.SetSizeDelta({r.width, r.height});
  rt.SetLocalPosition(corner);

  // These start from the whole chart; where the coordinate area is smaller, the first check sees a
  // new size and runs OnCoordinateSize.
  lastCoordinateHig = chartHig();
  lastCoordinateWid = chartWid();
  lastCoordinateScaleLen = coordinate.scaleLen;
  OnTitleChanged();
  OnXAxisChanged();
  OnYAxisChanged();
  BuildLegend();
}

// ---- data ----

void BaseChart::ResetData() {
  // Just the values go. The series with their legend keys and limits stay, and so do the axis
  // categories.
  for (Series& series : seriesList) series.dataList.clear();
  TranslateButtons();
  RefreshChart();
}

void BaseChart::AddData(const std::string& _legend, const std::string& _key, float _value,
                        int _showDataNumber) {
  // The value goes to the first series with this legend key; with an unknown key nothing is
  // stored.
  for (Series& series : seriesList) {
    if (series.legendKey != _legend) continue;
    // The limit tested is the one stored by the previous call, and the one passed in now applies
    // from the next value on. A series at its limit of 3 loses its oldest value and stays at 3; a
    // limit of 0 or less lets it grow.
    if (series.showDataNumber > 0 &&
        static_cast<int>(series.dataList.size()) >= series.showDataNumber)
      series.dataList.erase(series.dataList.begin());
    series.dataList.emplace_back(_key, _value);
    series.showDataNumber = _showDataNumber;
    break;
  }
  RefreshChart();
}

void BaseChart::AddXAxisCategory(const std::string& _category) {
  // At the limit the oldest category makes room, so the axis shows a sliding window; a limit of 0
  // or less means none.
  if (xAxis.maxSplitNumber > 0 && static_cast<int>(xAxis.data.size()) >= xAxis.maxSplitNumber)
    xAxis.data.erase(xAxis.data.begin());
  xAxis.data.push_back(_category);
  // Gathered: the labels are rebuilt once, by the next check, however many categories arrive.
  xAxisPending_ = true;
  Watch();
}

void BaseChart::AddYAxisCategory(const std::string& _category) {
  if (yAxis.maxSplitNumber > 0 && static_cast<int>(yAxis.data.size()) >= yAxis.maxSplitNumber)
    yAxis.data.erase(yAxis.data.begin());
  yAxis.data.push_back(_category);
  // The flag is needed because CheckChart does not compare the category lists themselves.
  yAxisPending_ = true;
  Watch();
}

void BaseChart::RefreshChart() {
  // The mesh is built once per drawn frame however often this is called.
  SetVerticesDirty();
  Watch();
}

// Labels are hidden, not destroyed. The axis handlers then activate those they use, so when an
// axis gets shorter the surplus stays out of sight. Other children must not have names that begin
// with these prefixes.
void BaseChart::HideChild(const std::string& _prefix) {
  for (engine::GameObject* child : gameObject()->children())
    if (child->name().starts_with(_prefix)) child->SetActive(false);
}

float BaseChart::GetMaxValue() const {
  float max = 0;
  for (size_t i = 0; i < seriesList.size(); ++i)
    if (legend.IsShown(static_cast<int>(i))) max = std::max(max, seriesList[i].Max());
  // Adds 30 percent of headroom, drops the fraction and, from 10 upwards, rounds down to a full
  // ten. 37 gives 48.1, then 48, then 40; 5 gives 6; 0.5 gives 0, for which DrawingMaxValue puts
  // in 10.
  double value = std::trunc(static_cast<double>(max) * 1.3);
  if (value >= 10) value = std::floor(value / 10) * 10;
  return static_cast<float>(value);
}

std::string BaseChart::ScaleText(float _value) {
  // The shortest form with at most two decimals: 0, 2.5, 7.25, 10.
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(_value));
  std::string s(text);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The text has a decimal point at this stage, so stripping zeros cannot run past it: 10.00
  // becomes "10." and then "10", not "1". A small negative such as -0.001 ends as "-0", which the
  // next line mends.
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// ---- the per-frame check ----

bool BaseChart::CheckChart() {
  // The order counts: the axes are handled before the maximum and the size, so the later handlers
  // work on labels and split counts that are already up to date.
  bool changed = false;
  if (title.show != checkTitle.show || title.text != checkTitle.text ||
      title.align != checkTitle.align || title.left != checkTitle.left ||
      title.right != checkTitle.right || title.top != checkTitle.top) {
    checkTitle = title;
    OnTitleChanged();
    changed = true;
  }
  if (legend.show != checkLegend.show || legend.location != checkLegend.location ||
      legend.dataWid != checkLegend.dataWid || legend.dataHig != checkLegend.dataHig ||
      legend.dataSpace != checkLegend.dataSpace || legend.left != checkLegend.left ||
      legend.right != checkLegend.right || legend.top != checkLegend.top ||
      legend.bottom != checkLegend.bottom) {
    checkLegend = legend;
    OnLegendChanged();
    changed = true;
  }
  // Category lists and maxSplitNumber are left out here; new categories announce themselves
  // through the pending flags.
  auto axisChanged = [](const Axis& _axis, const Axis& _seen) {
    return _axis.type != _seen.type || _axis.boundaryGap != _seen.boundaryGap ||
           _axis.showSplitLine != _seen.showSplitLine || _axis.splitNumber != _seen.splitNumber;
  };
  if (yAxisPending_ || axisChanged(yAxis, checkYAxis)) {
    checkYAxis = yAxis;
    OnYAxisChanged();
    checkYAxis = yAxis;  // the handler's own split count is no change
    changed = true;
  }
  if (xAxisPending_ || axisChanged(xAxis, checkXAxis)) {
    checkXAxis = xAxis;
    OnXAxisChanged();
    // Copied again because OnXAxisChanged may set splitNumber; otherwise the next check would take
    // that for a new change.
    checkXAxis = xAxis;
    changed = true;
  }
  // The maximum matters to the axis that shows values: Y when X holds categories, otherwise X.
  // With categories on both there is nothing to relabel. The new maximum is stored before the
  // handler runs.
  if (xAxis.IsCategory() && !yAxis.IsCategory()) {
    if (const float max = GetMaxValue(); max != lastYMaxValue) {
      lastYMaxValue = max;
      OnYMaxValueChanged();
      changed = true;
    }
  } else if (!xAxis.IsCategory()) {
    if (const float max = GetMaxValue(); max != lastXMaxValue) {
      lastXMaxValue = max;
      OnXMaxValueChanged();
      changed = true;
    }
  }
  if (coordinateHig() != lastCoordinateHig || coordinateWid() != lastCoordinateWid ||
      coordinate.scaleLen != lastCoordinateScaleLen) {
    lastCoordinateHig = coordinateHig();
    lastCoordinateWid = coordinateWid();
    lastCoordinateScaleLen = coordinate.scaleLen;
    OnCoordinateSize();
    changed = true;
  }
  if (coordinate.show != checkCoordinate.show) {
    checkCoordinate.show = coordinate.show;
    // Labels take their visibility from coordinate.show while being built, so switching it means
    // building both sets again.
    OnXAxisChanged();
    OnYAxisChanged();
    changed = true;
  }
  // Margins and line widths only change the mesh.
  if (coordinate.left != checkCoordinate.left || coordinate.right != checkCoordinate.right ||
      coordinate.top != checkCoordinate.top || coordinate.bottom != checkCoordinate.bottom ||
      coordinate.tickness != checkCoordinate.tickness) {
    checkCoordinate = coordinate;
    changed = true;
  }
  if (changed) SetVerticesDirty();
  // True keeps Update running for at least one more frame, which catches whatever the handlers
  // altered.
  return changed;
}

void BaseChart::OnCoordinateSize() {
  // On a category axis the width decides how many labels fit, so those are made again.
  if (xAxis.IsCategory()) {
    OnXAxisChanged();
  } else {
    for (size_t i = 0; i < xScaleTextList.size() && static_cast<int>(i) < xAxis.splitNumber; ++i)
      if (auto* label = xScaleTextList[i].get())
        ChartUtils::SetPosition(label->transform(), XLabelPosition(static_cast<int>(i)));
  }
  // Bounded by both the list and the split count, and a label whose reference has become null is
  // passed over.
  for (size_t i = 0; i < yScaleTextList.size() && static_cast<int>(i) < yAxis.splitNumber; ++i)
    if (auto* label = yScaleTextList[i].get())
      ChartUtils::SetPosition(label->transform(), YLabelPosition(static_cast<int>(i)));
}

void BaseChart::OnYAxisChanged() {
  yAxisPending_ = false;
  HideChild(YSCALE_TEXT_PREFIX);
  yScaleTextList.clear();
  const bool category = yAxis.IsCategory();
  const int count = category ? static_cast<int>(yAxis.data.size()) : DEFAULT_YSACLE_NUM;
  if (category) {
    // Three categories with a gap need 4 splits to enclose three bands; without a gap each
    // category stands on a split of its own. YLabelPosition reads this count, so it must be set
    // before the loop.
    yAxis.splitNumber = yAxis.boundaryGap ? count + 1 : count;
  } else {
    yAxis.splitNumber = DEFAULT_YSACLE_NUM;
  }
  for (int i = 0; i < count; ++i) {
    const engine::Vector2 size =
        category ? engine::Vector2{coordinate.left, static_cast<float>(fontSize)}
                 : engine::Vector2{coordinate.left, 20};
    engine::ui::Text* label = ChartUtils::AddTextObject(
        YSCALE_TEXT_PREFIX + std::to_string(i), gameObject(), TextAnchor::MiddleRight, {0, 0},
        {0, 0}, {1, 0.5f}, size, category ? smallFontSize : static_cast<float>(fontSize));
    label->SetColor(labelColor);
    // Until a positive maximum is known, a value axis is labelled in steps of 2.5: 0, 2.5, 5 and
    // so on.
    label->SetText(category ? yAxis.data[static_cast<size_t>(i)]
                            : ScaleText(static_cast<float>(i) * 12.5f / 5));
    label->gameObject()->SetActive(coordinate.show);
    ChartUtils::SetPosition(label->transform(), YLabelPosition(i));
    yScaleTextList.emplace_back(label);
  }
  // A value axis that has seen its maximum keeps labelling from it.
  if (!category && lastYMaxValue > 0) OnYMaxValueChanged();
  SetVerticesDirty();
}

void BaseChart::OnXAxisChanged() {
  xAxisPending_ = false;
  HideChild(XSCALE_TEXT_PREFIX);
  xScaleTextList.clear();
  xLabelCategories_.clear();
  const bool category = xAxis.IsCategory();
  if (category) {
    const int n = static_cast<int>(xAxis.data.size());
    xAxis.splitNumber = xAxis.boundaryGap ? n + 1 : n;
    // Labels never overlap: with many categories only every stride-th one is labelled, and only
    // those labels are made. The widest text decides, with a gap of half an em.
    float widest = 0;
    for (const std::string& text : xAxis.data)
      widest = std::max(widest, EstimatedTextWidth(text, static_cast<float>(fontSize)));
    // Thirty categories over 300 units have bands of 10. At font size 20 the widest text "30"
    // takes 24 units, and with the gap of 10 that makes 34; 34 / 10 rounded up gives a stride of
    // 4, so categories 0, 4, 8 up to 28 are labelled.
    const float needed = widest + static_cast<float>(fontSize) * 0.5f;
    const float band = n > 0 ? coordinateWid() / static_cast<float>(n) : coordinateWid();
    xLabelStride_ = band > 0 ? std::max(1, static_cast<int>(std::ceil(needed / band))) : 1;
    int slot = 0;
    for (int i = 0; i < n; i += xLabelStride_, ++slot) {
      // slot numbers the labels without holes, while i is the category. The pair has to be
      // recorded before XLabelPosition is asked for this slot.
      xLabelCategories_.push_back(i);
      engine::ui::Text* label = ChartUtils::AddTextObject(
          XSCALE_TEXT_PREFIX + std::to_string(slot), gameObject(), TextAnchor::UpperCenter, {0, 0},
          {0, 0}, {0.5f, 1}, {band * static_cast<float>(xLabelStride_), 20},
          static_cast<float>(fontSize));
      label->SetColor(labelColor);
      label->SetText(xAxis.data[static_cast<size_t>(i)]);
      label->gameObject()->SetActive(coordinate.show);
      ChartUtils::SetPosition(label->transform(), XLabelPosition(slot));
      xScaleTextList.emplace_back(label);
    }
  } else {
    xAxis.splitNumber = 5;
    xLabelStride_ = 1;
    // Without a positive maximum the labels are made from 400 and read 0, 80, 160, 240 and 320;
    // fractions are cut off.
    const float max = GetMaxValue() > 0 ? GetMaxValue() : 400;
    for (int i = 0; i < 5; ++i) {
      engine::ui::Text* label = ChartUtils::AddTextObject(
          XSCALE_TEXT_PREFIX + std::to_string(i), gameObject(), TextAnchor::MiddleCenter, {0, 0},
          {0, 0}, {1, 0.5f}, {coordinateWid() / 4, 20}, static_cast<float>(fontSize));
      label->SetColor(labelColor);
      label->SetText(std::to_string(static_cast<int>(max * static_cast<float>(i) / 5)));
      label->gameObject()->SetActive(coordinate.show);
      ChartUtils::SetPosition(label->transform(), XLabelPosition(i));
      xScaleTextList.emplace_back(label);
    }
  }
  SetVerticesDirty();
}

void BaseChart::OnXMaxValueChanged() {
  const float max = GetMaxValue();
  const int n = static_cast<int>(xScaleTextList.size());
  for (int i = 0; i < n; ++i)
    if (auto* label = xScaleTextList[static_cast<size_t>(i)].get())
      label->SetText(std::to_string(static_cast<int>(max * static_cast<float>(i) / n)));
}

void BaseChart::OnYMaxValueChanged() {
  // Category labels are names and must not be overwritten with numbers.
  if (yAxis.IsCategory()) return;
  // Labels read the values they stand at; 0 keeps the journal's own 0 to 10.
  const float max = DrawingMaxValue();
  // The labels divide the range into n - 1 steps: with five of them and a maximum of 40 they read
  // 0, 10, 20, 30 and 40. A single label reads 0, which avoids a division by zero.
  const int n = static_cast<int>(yScaleTextList.size());
  for (int i = 0; i < n; ++i)
    if (auto* label = yScaleTextList[static_cast<size_t>(i)].get())
      label->SetText(
          ScaleText(n > 1 ? max * static_cast<float>(i) / static_cast<float>(n - 1) : 0));
}

void BaseChart::OnTitleChanged() {
  engine::ui::Text* text =
      ChartUtils::AddTextObject(TILTE_TEXT, gameObject(), TextAnchor::MiddleLeft, {0, 0}, {0, 0},
                                {0, 1}, {200, 20}, titleFontSize);
  engine::Vector2 position{0, -title.top};
  // The position is that of the box's left edge, and the box is 200 wide. Aligning right therefore
  // takes off the full 200 and centring half of it, with the text aligned inside the box to match.
  switch (title.align) {
    case Align::left:
      position = {title.left, chartHig() - title.top};
      break;
    case Align::right:
      text->SetAlignment(TextAnchor::MiddleRight);
      position = {chartWid() - title.right - 200, chartHig() - title.top};
      break;
    case Align::center:
      text->SetAlignment(TextAnchor::MiddleCenter);
      position = {chartWid() * 0.5f - 100, chartHig() - title.top};
      break;
  }
  ChartUtils::SetPosition(text->transform(), position);
  text->SetColor(title.color);
  text->SetText(title.text);
  text->gameObject()->SetActive(title.show);
  titleText = text;
}

// ---- legend ----

engine::Vector2 BaseChart::LegendPosition(int _index) const {
  const auto n = static_cast<float>(legend.dataList.size());
  const auto i = static_cast<float>(_index);
  switch (legend.location) {
    case Location::left:
    case Location::right: {
      // Without a positive top the column is centred. Two entries 20 high with a space of 10 make
      // a block of 50; in a chart 200 high it starts at 125, and the entries' lower edges lie at
      // 105 and 75.
      const float block = n * legend.dataHig + (n - 1) * legend.dataSpace;
      const float top = legend.top > 0 ? chartHig() - legend.top : (chartHig() + block) / 2;
      const float y = top - legend.dataHig - (legend.dataHig + legend.dataSpace) * i;
      const float x = legend.location == Location::left
                          ? legend.left
                          : chartWid() - legend.right - legend.dataWid;
      return {x, y};
    }
    case Location::top:
    case Location::bottom: {
      const float block = n * legend.dataWid + (n - 1) * legend.dataSpace;
      // The same for a row: two entries 60 wide with a space of 10 take 130, so in a chart 300
      // wide they begin at 85 and 155.
      const float first = legend.left > 0 ? legend.left : (chartWid() - block) / 2;
      const float x = first + (legend.dataWid + legend.dataSpace) * i;
      const float y = legend.location == Location::bottom
                          ? legend.bottom
                          : chartHig() - legend.top - legend.dataHig;
      return {x, y};
    }
    default:
      return {0, 0};
  }
}

void BaseChart::BuildLegend() {
  legendWired_.resize(legend.dataList.size(), false);
  for (size_t i = 0; i < legend.dataList.size(); ++i) {
    engine::ui::Button* button =
        ChartUtils::AddButtonObject(LEGEND_TEXT + std::to_string(i), gameObject(), {0, 0}, {0, 0},
                                    {0, 0}, {legend.dataWid, legend.dataHig}, smallFontSize);
    legend.dataList[i].button = button;
    // The flag keeps a button from getting a second listener when the legend is built again; two
    // of them would toggle the entry twice per press and so undo it.
    if (!legendWired_[i]) {
      legendWired_[i] = true;
      const int index = static_cast<int>(i);
      button->onClick.AddListener(this, [this, index] { OnLegendButtonPressed(index); });
    }
    if (auto* image = button->GetComponent<engine::ui::Image>())
      image->SetCornerRadius(legendRadius);
    PlaceLegendButton(static_cast<int>(i));
    ColorLegendButton(static_cast<int>(i));
  }
  TranslateButtons();
}

void BaseChart::PlaceLegendButton(int _index) {
  LegendData& entry = legend.dataList[static_cast<size_t>(_index)];
  engine::ui::Button* button = entry.button.get();
  if (!button) return;
  const engine::Vector2 size{legend.dataWid, legend.dataHig};
  // Button and text are sized separately, so both must follow when dataWid or dataHig changes. The
  // caller has to pass an index inside dataList.
  button->transform().SetSizeDelta(size);
  if (engine::GameObject* text = button->gameObject()->FindChild("Text")) {
    text->rect().SetSizeDelta(size);
    ChartUtils::SetPosition(text->rect(), {0, 0});
  }
  ChartUtils::SetPosition(button->transform(), LegendPosition(_index));
  button->gameObject()->SetActive(legend.show);
}

void BaseChart::ColorLegendButton(int _index) {
  const LegendData& entry = legend.dataList[static_cast<size_t>(_index)];
  engine::ui::Button* button = entry.button.get();
  if (!button) return;
  // An entry that is switched off keeps its own colour in the data and merely shows
  // legendOffColor, so pressing again brings the colour back.
  if (auto* image = button->GetComponent<engine::ui::Image>())
    image->SetColor(entry.show ? entry.color : legendOffColor);
  if (engine::GameObject* text = button->gameObject()->FindChild("Text"))
    if (auto* label = text->GetComponent<engine::ui::Text>()) label->SetColor(legendTextColor);
}

void BaseChart::OnLegendChanged() {
  for (size_t i = 0; i < legend.dataList.size(); ++i) PlaceLegendButton(static_cast<int>(i));
}

void BaseChart::OnLegendButtonPressed(int _index) {
  // The index was bound when the button was wired, and the list may have become shorter since.
  if (_index < 0 || _index >= static_cast<int>(legend.dataList.size())) return;
  LegendData& entry = legend.dataList[static_cast<size_t>(_index)];
  // Toggled before anything else, because the maximum below counts only series whose entry is
  // shown. The Y labels are rewritten at once, then the hook runs and the mesh is requested anew.
  entry.show = !entry.show;
  ColorLegendButton(_index);
  OnYMaxValueChanged();
  OnLegendButtonClicked();
  RefreshChart();
}

void BaseChart::TranslateButtons() {
  for (size_t i = 0; i < legend.dataList.size(); ++i) {
    LegendData& entry = legend.dataList[i];
    // ResetData can get here before BuildLegend has made the buttons, so a missing one is created
    // before it is used.
    if (!entry.button) {
      entry.button =
          ChartUtils::AddButtonObject(LEGEND_TEXT + std::to_string(i), gameObject(), {0, 0}, {0, 0},
                                      {0, 0}, {legend.dataWid, legend.dataHig}, smallFontSize);
    }
    engine::GameObject* textObject = entry.button->gameObject()->FindChild("Text");
    auto* label = textObject ? textObject->GetComponent<engine::ui::Text>() : nullptr;
    // Without a label or a text table the button keeps the text it has.
    if (!label || !localizationDataAsset) continue;
    localizationDataAsset->LoadLanguageSelection();
    // Any text other than exactly "Positive" is shown as the negative one. entry.text itself is
    // not overwritten, so it still works as the key after a change of language.
    label->SetText(localizationDataAsset->GetLocalizedText(
        entry.text == "Positive" ? LocalizationKey::Statistics_Positive
                                 : LocalizationKey::Statistics_Negative));
  }
}

// ---- the frame's mesh ----

void BaseChart::OnPopulateMesh(engine::ui::VertexHelper& _vh) {
  _vh.Clear();
  const float w = chartWid(), h = chartHig();
  // A new size moves labels: let the check run on the next frame.
  if (w != builtWid_ || h != builtHig_) {
    builtWid_ = w;
    builtHig_ = h;
    Watch();
  }
  // A clear background (a chart on a card) costs nothing to draw.
  if (backgroundColor.a > 0)
    ChartUtils::DrawPolygon(_vh, {0, 0}, {w, 0}, {w, h}, {0, h}, backgroundColor);
  if (!coordinate.show) return;
  const float t = coordinate.tickness, len = coordinate.scaleLen;
  const float left = coordinate.left, bottom = coordinate.bottom;
  const float cw = coordinateWid(), ch = coordinateHig();
  const int ys = yAxis.splitNumber;
  // Starts at 1 because split 0 lies on the axis line drawn further down. The loop needs at least
  // 2 splits to run, so the divisor is never 0.
  for (int i = 1; i < ys; ++i) {
    const float y = bottom + ch * static_cast<float>(i) / static_cast<float>(ys - 1);
    ChartUtils::DrawLine(_vh, {left - len, y}, {left, y}, t, axisColor);
    if (yAxis.showSplitLine)
      ChartUtils::DrawLine(_vh, {left, y}, {left + cw, y}, t, splitLineColor);
  }
  const int xs = xAxis.splitNumber;
  const int stride = xAxis.IsCategory() ? std::max(1, xLabelStride_) : 1;
  for (int i = 1; i < xs; ++i) {
    // Ticks and split lines are thinned out like the labels: with a stride of 4 they stand at
    // splits 4, 8, 12 and so on.
    if (i % stride != 0) continue;
    const float x = left + cw * static_cast<float>(i) / static_cast<float>(xs - 1);
    ChartUtils::DrawLine(_vh, {x, bottom}, {x, bottom - len - 2}, t, axisColor);
    if (xAxis.showSplitLine)
      ChartUtils::DrawLine(_vh, {x, bottom}, {x, bottom + ch}, t, splitLineColor);
  }
  // The axes come last, so they lie over the split lines that meet them, and run 2 units past the
  // coordinate area.
  ChartUtils::DrawLine(_vh, {left, bottom - len}, {left, bottom + ch + 2}, t, axisColor);
  ChartUtils::DrawLine(_vh, {left - len, bottom}, {left + cw + 2, bottom}, t, axisColor);
}

void BaseChart::OnMeshBuilt(engine::ui::VertexHelper& _vh) {
  // Chart units grow upwards from the lower-left corner, where the pivot is; the mesh's local
  // space grows downwards from the pivot.
  engine::ui::UIVertex vertex;
  // Mirrors the vertices in place, so drawing code can stay in chart units. It must run once for
  // each mesh: a second pass would turn the chart upside down.
  for (int i = 0; i < _vh.currentVertCount(); ++i) {
    _vh.PopulateUIVertex(vertex, i);
    vertex.position.y = -vertex.position.y;
    _vh.SetUIVertex(vertex, i);
  }
}

}  // namespace Game::Charts
