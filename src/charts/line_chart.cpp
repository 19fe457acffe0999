#include "charts/line_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "charts/chart_utils.h"

namespace Game::Charts {

using engine::Vector2;

namespace {
// Points closer than this many pixels are drawn as the band they cover in columns this wide.
constexpr float DENSE_PIXELS = 2;
// A curve gets one straight piece per this many pixels of its width.
constexpr float CURVE_PIXELS = 2;
}  // namespace

void LineChart::OnPopulateMesh(engine::ui::VertexHelper& _vh) {
  BaseChart::OnPopulateMesh(_vh);
  denseDrawn_ = false;
  const float max = DrawingMaxValue();
  const int splits = xAxis.splitNumber;
  const float step = splits > 1 ? coordinateWid() / static_cast<float>(splits - 1) : 0;
  const float x0 = splits > 1 ? coordinate.left + (xAxis.boundaryGap ? step / 2 : 0)
                              : coordinate.left + coordinateWid() / 2;
  for (size_t i = 0; i < seriesList.size(); ++i)
    if (legend.IsShown(static_cast<int>(i))) DrawSeries(_vh, static_cast<int>(i), max, step, x0);
  // After every line, so no line runs over a marker.
  if (lineInfo.showPoint) DrawMarkers(_vh, max, step, x0);
}

bool LineChart::MarkersShown(int _index, float _step) const {
  if (!legend.IsShown(_index)) return false;
  // Markers that would touch each other only blur the line.
  return seriesList[static_cast<size_t>(_index)].dataList.size() <= 1 ||
         _step >= 2 * lineInfo.pointWid + 2;
}

void LineChart::DrawMarkers(engine::ui::VertexHelper& _vh, float _max, float _step, float _x0) {
  const float height = coordinateHig(), bottom = coordinate.bottom;
  const float radius = lineInfo.pointWid;
  const float rim = lineInfo.pointColor.a > 0 ? lineInfo.tickness : 0;
  const bool round = lineInfo.pointType == PointType::cicle;
  const int segments = static_cast<int>(radius) * 5;
  // The markers already drawn, to find where a later one would hide an earlier one.
  std::vector<Vector2> drawn;
  for (size_t i = 0; i < seriesList.size(); ++i) {
    const int index = static_cast<int>(i);
    if (!MarkersShown(index, _step)) continue;
    const Series& series = seriesList[i];
    const engine::Color color = legend.GetColor(index);
    const size_t earlier = drawn.size();
    for (size_t j = 0; j < series.dataList.size(); ++j) {
      const Vector2 at{_x0 + _step * static_cast<float>(j),
                       bottom + series.dataList[j].value * height / _max};
      const bool covers = std::any_of(drawn.begin(), drawn.begin() + earlier, [&](Vector2 _p) {
        return std::abs(_p.x - at.x) < radius && std::abs(_p.y - at.y) < radius;
      });
      drawn.push_back(at);
      if (round) {
        // A half disc is the sector from the top clockwise to the bottom: the right half.
        const float to = covers ? 180.0f : 360.0f;
        if (rim > 0)
          ChartUtils::DrawSector(_vh, at, radius + rim, lineInfo.pointColor, 0, to, segments);
        ChartUtils::DrawSector(_vh, at, radius, color, 0, to, segments);
      } else {
        const float left = covers ? at.x : at.x - radius;
        if (rim > 0)
          ChartUtils::DrawPolygon(_vh, {left - (covers ? 0 : rim), at.y - radius - rim},
                                  {at.x + radius + rim, at.y - radius - rim},
                                  {at.x + radius + rim, at.y + radius + rim},
                                  {left - (covers ? 0 : rim), at.y + radius + rim},
                                  lineInfo.pointColor);
        ChartUtils::DrawPolygon(_vh, {left, at.y - radius}, {at.x + radius, at.y - radius},
                                {at.x + radius, at.y + radius}, {left, at.y + radius}, color);
      }
    }
  }
}

void LineChart::DrawSeries(engine::ui::VertexHelper& _vh, int _index, float _max, float _step,
                           float _x0) {
  const Series& series = seriesList[static_cast<size_t>(_index)];
  const int count = static_cast<int>(series.dataList.size());
  if (count == 0) return;
  const engine::Color color = legend.GetColor(_index);
  const int start = series.showDataNumber > 0 && count > series.showDataNumber
                        ? count - series.showDataNumber
                        : 0;
  const float height = coordinateHig(), bottom = coordinate.bottom;
  auto point = [&](int _j) {
    return Vector2{_x0 + _step * static_cast<float>(_j),
                   bottom + series.dataList[static_cast<size_t>(_j)].value * height / _max};
  };
  const float pixels = std::abs(transform().WorldScale().x);
  const float pixelStep = _step * pixels;

  if (count - start > 1 && pixelStep < DENSE_PIXELS) {
    denseDrawn_ = true;
    DrawDenseSeries(_vh, series, start, color, _max, _step, _x0);
  } else {
    for (int j = start + 1; j < count; ++j) {
      const Vector2 previous = point(j - 1), current = point(j);
      if (lineInfo.smooth) {
        const int pieces =
            std::max(1, static_cast<int>(std::abs(current.x - previous.x) * pixels / CURVE_PIXELS));
        const std::vector<Vector2> curve =
            ChartUtils::GetBezierList(previous, current, lineInfo.smoothStyle, pieces);
        for (size_t k = 1; k < curve.size(); ++k)
          ChartUtils::DrawLine(_vh, curve[k - 1], curve[k], lineInfo.tickness, color);
      } else {
        ChartUtils::DrawLine(_vh, previous, current, lineInfo.tickness, color);
        if (lineInfo.area)
          ChartUtils::DrawPolygon(_vh, previous, current, {current.x, bottom}, {previous.x, bottom},
                                  lineInfo.areaColor);
      }
    }
  }
}

void LineChart::DrawDenseSeries(engine::ui::VertexHelper& _vh, const Series& _series, int _start,
                                engine::Color _color, float _max, float _step, float _x0) {
  // Where every column of two pixels holds several points the line is the band from the lowest
  // to the highest point it passes in each column: one strip of quads, a column wide each.
  const float pixels = std::abs(transform().WorldScale().x);
  // Column width in chart units: 0.5 at scale 4. A scale of 0 is replaced by 1 to keep the
  // division finite.
  const float column = DENSE_PIXELS / (pixels > 0 ? pixels : 1);
  const float left = coordinate.left, bottom = coordinate.bottom, height = coordinateHig();
  // The extra column holds a point exactly on the right edge: a width of 100 with columns of 0.5
  // has such a point at index 200, so 201 columns are needed.
  const int columns = std::max(1, static_cast<int>(std::ceil(coordinateWid() / column)) + 1);
  constexpr float NONE = std::numeric_limits<float>::infinity();
  // Infinite bounds mark a column as empty, and the first height included replaces both.
  std::vector<float> low(static_cast<size_t>(columns), NONE);
  std::vector<float> high(static_cast<size_t>(columns), -NONE);
  auto columnOf = [&](float _x) {
    return std::clamp(static_cast<int>(std::floor((_x - left) / column)), 0, columns - 1);
  };
  auto include = [&](int _c, float _y) {
    low[static_cast<size_t>(_c)] = std::min(low[static_cast<size_t>(_c)], _y);
    high[static_cast<size_t>(_c)] = std::max(high[static_cast<size_t>(_c)], _y);
  };
  const int count = static_cast<int>(_series.dataList.size());
  auto point = [&](int _j) {
    return Vector2{_x0 + _step * static_cast<float>(_j),
                   bottom + _series.dataList[static_cast<size_t>(_j)].value * height / _max};
  };
  Vector2 a = point(_start);
  include(columnOf(a.x), a.y);
  for (int j = _start + 1; j < count; ++j) {
    const Vector2 b = point(j);
    const int ca = columnOf(a.x), cb = columnOf(b.x);
    // With columns of 0.5 from x = 0, a segment from (0.4, 10) to (0.6, 20) touches columns 0 and
    // 1. Both include the height 15 at their common boundary, so the band has no break there.
    for (int c = ca; c <= cb; ++c) {
      // The part of the segment inside the column, at both of its ends.
      const float from = std::max(a.x, left + column * static_cast<float>(c));
      const float to = std::min(b.x, left + column * static_cast<float>(c + 1));
      for (float x : {from, to}) {
        const float t = b.x > a.x ? std::clamp((x - a.x) / (b.x - a.x), 0.0f, 1.0f) : 0;
        include(c, a.y + (b.y - a.y) * t);
      }
    }
    a = b;
  }
  // Each column boundary takes the band of both columns beside it, so neighbouring quads share
  // their edges and only the band's outline gets soft edges.
  const float thickness = lineInfo.tickness;
  // If column 3 spans 10 to 14 and column 4 spans 12 to 20, boundary 4 spans 10 to 20, then grows
  // by the thickness on both sides. An empty neighbour is skipped, so the band ends with its own
  // column's heights.
  auto edge = [&](int _boundary, float& _lowOut, float& _highOut) {
    float lo = NONE, hi = -NONE;
    for (int c : {_boundary - 1, _boundary}) {
      if (c < 0 || c >= columns || low[static_cast<size_t>(c)] == NONE) continue;
      lo = std::min(lo, low[static_cast<size_t>(c)]);
      hi = std::max(hi, high[static_cast<size_t>(c)]);
    }
    _lowOut = lo - thickness;
    _highOut = hi + thickness;
  };
  for (int c = 0; c < columns; ++c) {
    if (low[static_cast<size_t>(c)] == NONE) continue;
    float lo0 = 0, hi0 = 0, lo1 = 0, hi1 = 0;
    edge(c, lo0, hi0);
    edge(c + 1, lo1, hi1);
    const float xa = left + column * static_cast<float>(c), xb = xa + column;
    // The fill reaches the middle of the band and is added before it.
    if (lineInfo.area && !lineInfo.smooth)
      ChartUtils::DrawPolygon(_vh, {xa, bottom}, {xb, bottom}, {xb, (lo1 + hi1) / 2},
                              {xa, (lo0 + hi0) / 2}, lineInfo.areaColor);
    ChartUtils::DrawPolygon(_vh, {xa, lo0}, {xb, lo1}, {xb, hi1}, {xa, hi0}, _color);
  }
}

}  // namespace Game::Charts
