#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine::ui {
class Button;
}

// The settings records of a chart, set in its template. Coordinates are chart units with the
// origin at the chart's lower-left corner and y growing upwards.
namespace Game::Charts {

// NOLINTBEGIN(readability-identifier-naming): the members are written as the chart settings name
// them.
enum class ChartType { line = 0, bar = 1 };
enum class Align { left = 0, right = 1, center = 2 };
enum class Location {
  left = 0,
  right = 1,
  top = 2,
  bottom = 3,
  start = 4,
  middle = 5,
  center = 6,
  end = 7
};
// Every type other than value behaves as category.
enum class AxisType { value = 0, category = 1, time = 2, log = 3 };
// NOLINTEND(readability-identifier-naming)

struct Title {
  bool show = true;
  std::string text;
  engine::Color color{1, 1, 1, 1};
  Align align = Align::left;
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
};

struct Coordinate {
  bool show = true;
  float left = 40;
  float right = 10;
  float top = 10;
  float bottom = 20;
  float tickness = 0.8f;  // half the line width of the axes and ticks
  float scaleLen = 5;     // tick length
};

struct Axis {
  AxisType type = AxisType::value;
  int splitNumber = 5;
  int maxSplitNumber = 5;
  bool showSplitLine = false;
  bool boundaryGap = true;
  std::vector<std::string> data;  // the categories

  bool IsCategory() const { return type != AxisType::value; }
};
struct XAxis : Axis {};
struct YAxis : Axis {};

struct LegendData {
  bool show = true;  // whether its series is drawn
  ChartType type = ChartType::line;
  std::string key;
  std::string text;
  engine::Color color{1, 1, 1, 1};         // the series colour
  engine::Ref<engine::ui::Button> button;  // made by the chart
};

struct Legend {
  bool show = true;
  Location location = Location::left;
  float dataWid = 50;
  float dataHig = 20;
  float dataSpace = 0;
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
  std::vector<LegendData> dataList;

  // The entry that stands for series `index`: that index, or entry 0 outside the list.
  const LegendData* EntryFor(int _index) const;
  bool IsShown(int _index) const;
  engine::Color GetColor(int _index) const;
};

struct SeriesData {
  SeriesData(std::string _key, float _value) : key(std::move(_key)), value(_value) {}
  std::string key;
  float value = 0;
};

struct Series {
  std::string legendKey;
  int showDataNumber = 0;  // 0: no limit
  std::vector<SeriesData> dataList;

  // The largest value, never below 0.
  float Max() const;
  float Total() const;
};

}  // namespace Game::Charts
