#pragma once

#include "charts/base_chart.h"

namespace Game::Charts {

// NOLINTNEXTLINE(readability-identifier-naming): the members are written as the settings name them
enum class PointType { square = 0, cicle = 1 };

struct LineInfo {
  float tickness = 0.8f;  // half the line width
  bool showPoint = true;
  PointType pointType = PointType::square;
  float pointWid = 1;  // half-size of a square marker, radius of a round one
  // A marker wears its series' colour; this is the rim around it, as wide as half a line, that
  // sets it off from the lines it stands on (clear: no rim).
  engine::Color pointColor{1, 1, 1, 1};
  bool smooth = false;
  float smoothStyle = 2;  // the curve factor k
  bool area = false;
  engine::Color areaColor{1, 1, 1, 1};
};

// A line through the values of every shown series, at equal spacing by index, optionally
// smoothed, with the area under straight segments filled and a marker at each value in the series'
// colour, the markers over every line. Where a marker would cover an earlier series' marker of
// the same day, it takes only its right half, so both stay in sight. However many
// values there are, the mesh stays within a few quads per two pixels of the plot's width: where
// points stand closer than two pixels the line is drawn as the band it covers in each column of
// two pixels, curve segments get at most one piece per two pixels, and markers are left out where
// they would touch.
class LineChart : public BaseChart {
 public:
  LineInfo lineInfo;

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& _vh) override;
  // A band of dense points has a ragged outline that soft edges only make dearer to draw.
  bool SoftEdgesSuit() const override { return !denseDrawn_; }

 private:
  void DrawSeries(engine::ui::VertexHelper& _vh, int _index, float _max, float _step, float _x0);
  void DrawMarkers(engine::ui::VertexHelper& _vh, float _max, float _step, float _x0);
  // Whether series `index` draws markers: shown, and its points far enough apart.
  bool MarkersShown(int _index, float _step) const;
  void DrawDenseSeries(engine::ui::VertexHelper& _vh, const Series& _series, int _start,
                       engine::Color _color, float _max, float _step, float _x0);

  bool denseDrawn_ = false;
};

}  // namespace Game::Charts
