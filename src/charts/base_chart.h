#pragma once

#include <memory>
#include <string>
#include <vector>

#include "charts/chart_types.h"
#include "platform/core/object.h"
#include "platform/ui/mesh_graphic.h"
#include "platform/ui/text.h"

namespace Game::Model::Metadata {
class LocalizationDataAsset;
}

namespace Game::Charts {

// The frame every chart shares, drawn as one mesh: the background, the plot area ("coordinate")
// with axes, ticks and split lines, the axis labels, the title and the legend buttons as child
// objects, the data series and the scale maximum. Labels and buttons are children named by a
// prefix and their index and found again by name, so rebuilding reuses them.
//
// A per-frame check rebuilds what changed. It runs only while something can change: after a call
// of the chart's operations, a legend press, a new size or Watch() after a setting record was
// changed directly; once a check finds nothing new, the chart stops asking for frames. Data and
// category changes are gathered and rebuilt at most once per frame.
class BaseChart : public engine::ui::MeshGraphic {
 public:
  static constexpr int DEFAULT_YSACLE_NUM = 5;
  static constexpr const char* YSCALE_TEXT_PREFIX = "yScale";
  static constexpr const char* XSCALE_TEXT_PREFIX = "xScale";
  static constexpr const char* TILTE_TEXT = "title";
  static constexpr const char* LEGEND_TEXT = "legend";

  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;
  int fontSize = 50;  // the axis labels
  engine::Color backgroundColor{0, 0, 0, 1};
  Title title;
  Coordinate coordinate;
  XAxis xAxis;
  YAxis yAxis;
  Legend legend;
  std::vector<Series> seriesList;

  // The look of the parts the frame draws; the defaults suit the black background.
  float titleFontSize = 16;
  float smallFontSize = 14;  // legend buttons and category y labels
  engine::Color labelColor{1, 1, 1, 1};
  engine::Color axisColor{1, 1, 1, 1};
  engine::Color splitLineColor{0.5f, 0.5f, 0.5f, 1};
  engine::Color legendTextColor{1, 1, 1, 1};
  engine::Color legendOffColor{0.5f, 0.5f, 0.5f, 1};
  float legendRadius = 0;

  // Geometry, read each time it is needed.
  float chartWid() const;
  float chartHig() const;
  float zeroX() const { return coordinate.left; }
  float zeroY() const { return coordinate.bottom; }
  float coordinateWid() const { return chartWid() - coordinate.left - coordinate.right; }
  float coordinateHig() const { return chartHig() - coordinate.top - coordinate.bottom; }

  // Empties every series' data, relabels the legend and redraws.
  void ResetData();
  void AddData(const std::string& _legend, const std::string& _key, float _value,
               int _showDataNumber);
  void AddXAxisCategory(const std::string& _category);
  void AddYAxisCategory(const std::string& _category);
  // Makes the mesh be built again on the next drawn frame.
  void RefreshChart();
  // Hides every child whose name begins with the prefix (every child for "").
  void HideChild(const std::string& _prefix);
  // Legend buttons in the current language.
  void TranslateButtons();
  // The scale maximum: the largest shown series maximum × 1.3, whole, and from 10 on a multiple
  // of 10.
  float GetMaxValue() const;
  // Runs the per-frame check on the next frames: call it after changing a setting record directly.
  void Watch();

  // What a press of legend button `index` does.
  void OnLegendButtonPressed(int _index);

  // Every how many categories an x label (and tick) stands.
  int xLabelStride() const { return xLabelStride_; }

  // What the last check saw.
  float lastCoordinateWid = 0;
  float lastCoordinateHig = 0;
  float lastCoordinateScaleLen = 0;
  float lastXMaxValue = 0;
  float lastYMaxValue = 0;
  Coordinate checkCoordinate;
  Title checkTitle;
  Legend checkLegend;
  XAxis checkXAxis;
  YAxis checkYAxis;
  engine::Ref<engine::ui::Text> titleText;
  // The labels in creation order; the x labels thinned to what fits (see OnXAxisChanged).
  std::vector<engine::Ref<engine::ui::Text>> yScaleTextList;
  std::vector<engine::Ref<engine::ui::Text>> xScaleTextList;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnPopulateMesh(engine::ui::VertexHelper& _vh) override;
  void OnMeshBuilt(engine::ui::VertexHelper& _vh) override;

  // The per-frame check, in order: title, legend, axes, scale maximum, plot area. True when it
  // found something to do.
  virtual bool CheckChart();
  virtual void OnCoordinateSize();
  virtual void OnYAxisChanged();
  virtual void OnXAxisChanged();
  virtual void OnXMaxValueChanged();
  virtual void OnYMaxValueChanged();
  virtual void OnTitleChanged();
  virtual void OnLegendChanged();
  virtual void OnLegendButtonClicked() {}

  // Position of y label i and x label i by the position rules.
  engine::Vector2 YLabelPosition(int _index) const;
  engine::Vector2 XLabelPosition(int _index) const;
  // x of category i's point and its band width.
  float CategoryStep() const;
  float CategoryX(int _index) const;
  // A scale maximum that can be divided by: GetMaxValue(), or 10 while nothing is above 0.
  float DrawingMaxValue() const;

 private:
  void SetUp();
  void BuildLegend();
  void PlaceLegendButton(int _index);
  void ColorLegendButton(int _index);
  engine::Vector2 LegendPosition(int _index) const;
  void PlaceLabels();
  static std::string ScaleText(float _value);

  std::vector<int> xLabelCategories_;  // the category of each x label
  std::vector<bool> legendWired_;      // legend buttons whose press is connected
  int xLabelStride_ = 1;
  bool setUp_ = false;
  bool xAxisPending_ = false;
  bool yAxisPending_ = false;
  float builtWid_ = -1;
  float builtHig_ = -1;
};

}  // namespace Game::Charts
