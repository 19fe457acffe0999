#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "charts/chart_utils.h"
#include "charts/line_chart.h"
#include "platform/core/game_object.h"
#include "platform/format/date_time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "support/ui_harness.h"

namespace Game::Charts {
namespace {

using engine::GameObject;
using engine::Vector2;
using testsupport::UiHarness;

// Counts the label rebuilds, to show that data changes are gathered into one per frame.
class CountingChart : public LineChart {
 public:
  int xRebuilds = 0;

 protected:
  void OnXAxisChanged() override {
    // Counts first, then passes the call on: without the base call the labels that the test
    // measures would not be rebuilt.
    ++xRebuilds;
    LineChart::OnXAxisChanged();
  }
};

// The object stays inactive while the component is added and configured, so the chart first
// becomes active with its series and settings in place. The short run afterwards lets the first
// labels and mesh come up before a test looks at them. Callers that leave T to be deduced must
// pass a real std::function, because a bare lambda gives nothing to deduce T from.
template <class T = LineChart>
T* MakeChart(UiHarness& _ui, Vector2 _size, const std::function<void(T&)>& _configure = {}) {
  auto* object = GameObject::Create("Chart", _ui.canvas());
  object->SetActive(false);
  object->rect().Place({0, 0}, {0, 0}, {20, 40}, _size);
  auto* chart = object->AddComponent<T>();
  if (_configure) _configure(*chart);
  object->SetActive(true);
  _ui.StepFor(0.1);
  return chart;
}

// A vertex of the chart's mesh in chart units (origin at the lower-left corner, y up).
Vector2 ChartPoint(const engine::ui::VertexHelper& _mesh, int _index) {
  // Mesh y grows downwards: a point 105 units above the corner is stored as -105 and comes back as
  // 105.
  const Vector2 p = _mesh.vertices()[static_cast<size_t>(_index)].position;
  return {p.x, -p.y};
}

// A label that no longer exists turns into "<gone>" instead of a null access, so the comparison
// fails with a readable list.
std::vector<std::string> Texts(const std::vector<engine::Ref<engine::ui::Text>>& _labels) {
  std::vector<std::string> out;
  for (const auto& label : _labels) out.push_back(label ? label->text() : "<gone>");
  return out;
}

// Ties two empty series to their legend entries by key: "line1" is entry 0 and series 0, "line2"
// is entry 1 and series 1. The tests index dataList and seriesList by this order, so keep it.
void TwoSeries(LineChart& _chart) {
  _chart.xAxis.type = AxisType::category;
  _chart.yAxis.type = AxisType::value;
  LegendData negative, positive;
  negative.key = "line1";
  negative.text = "Negative";
  negative.color = {0, 0, 1, 1};
  positive.key = "line2";
  positive.text = "Positive";
  positive.color = {1, 0.5f, 0, 1};
  _chart.legend.dataList = {negative, positive};
  Series s1, s2;
  s1.legendKey = "line1";
  s2.legendKey = "line2";
  _chart.seriesList = {s1, s2};
}

TEST(ChartScaleTest, TheScaleMaximumIsTheShownMaximumTimesOnePointThreeRoundedDown) {
  struct Case {
    float max;
    float scale;
  };
  // 7.7 * 1.3 = 10.01 gives 10, while 7.6 * 1.3 = 9.88 gives 9. From ten up the table expects
  // whole tens: 10 makes 13 and 12 makes 15.6, both shown as 10, and 100 makes 130, which stays.
  const Case cases[] = {{10, 10}, {8, 10}, {7.7f, 10}, {7.6f, 9}, {7.5f, 9},
                        {5, 6},   {0, 0},  {12, 10},   {0.5f, 0}, {100, 130}};
  UiHarness ui{{.render = false}};
  auto* chart = MakeChart(ui, {300, 200}, std::function<void(LineChart&)>(TwoSeries));
  for (const Case& c : cases) {
    chart->ResetData();
    chart->AddData("line2", "Positive", c.max, 0);
    // A smaller value in the other series shows that the maximum is taken across both. In the case
    // of 0 this 0.1 is itself the largest, and 0.13 still rounds down to 0.
    chart->AddData("line1", "Negative", 0.1f, 0);
    EXPECT_EQ(chart->GetMaxValue(), c.scale) << c.max;
  }
  // A hidden entry's series leaves the maximum; a series beyond the legend list follows entry 0.
  chart->ResetData();
  chart->AddData("line1", "Negative", 5, 0);
  chart->AddData("line2", "Positive", 7, 0);
  // With "line2" hidden the 5 is left, and 6.5 gives 6. Once the entry is removed the 7 counts
  // again, and 9.1 gives 9.
  chart->legend.dataList[1].show = false;
  EXPECT_EQ(chart->GetMaxValue(), 6);
  chart->legend.dataList.pop_back();
  EXPECT_EQ(chart->GetMaxValue(), 9) << "series 1 follows entry 0, which is shown";
}

TEST(ChartDataTest, LimitsDropTheOldestValuesAndCategories) {
  UiHarness ui{{.render = false}};
  auto* chart = MakeChart(ui, {300, 200}, std::function<void(LineChart&)>([](LineChart& _c) {
                            TwoSeries(_c);
                            _c.fontSize = 20;
                          }));
  for (float v : {1.0f, 2.0f, 3.0f}) chart->AddData("line1", "Negative", v, 3);
  // The last argument limits how many values the series keeps: the fourth addition pushes out the
  // 1, which leaves 2, 3 and 4 with a total of 9.
  chart->AddData("line1", "Negative", 4, 3);
  chart->AddData("nobody", "x", 9, 3);  // no such series: no data changes
  std::vector<float> values;
  for (const auto& d : chart->seriesList[0].dataList) values.push_back(d.value);
  EXPECT_EQ(values, (std::vector<float>{2, 3, 4}));
  EXPECT_TRUE(chart->seriesList[1].dataList.empty());
  EXPECT_FLOAT_EQ(chart->seriesList[0].Total(), 9);

  // Six categories against a limit of five drop "a", the oldest.
  chart->xAxis.maxSplitNumber = 5;
  for (const char* c : {"a", "b", "c", "d", "e", "f"}) chart->AddXAxisCategory(c);
  ui.Step();
  EXPECT_EQ(chart->xAxis.data, (std::vector<std::string>{"b", "c", "d", "e", "f"}));
  EXPECT_EQ(chart->xAxis.splitNumber, 6) << "categories + 1 with a boundary gap";
  EXPECT_EQ(Texts(chart->xScaleTextList), (std::vector<std::string>{"b", "c", "d", "e", "f"}));
}

TEST(ChartGeometryTest, LinesCurvesAndDiscs) {
  engine::ui::VertexHelper vh;
  ChartUtils::DrawLine(vh, {0, 0}, {10, 0}, 0.8f, {1, 1, 1, 1});
  ASSERT_EQ(vh.currentVertCount(), 4);
  // The size passed is half the thickness, so 0.8 puts the edges at -0.8 and 0.8. The corners run
  // start, end, end, start; the mesh test below depends on that order when it pairs vertices 4
  // with 7 and 5 with 6.
  const Vector2 quad[] = {{0, -0.8f}, {10, -0.8f}, {10, 0.8f}, {0, 0.8f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(vh.vertices()[static_cast<size_t>(i)].position.x, quad[i].x, 1e-5) << i;
    EXPECT_NEAR(vh.vertices()[static_cast<size_t>(i)].position.y, quad[i].y, 1e-5) << i;
  }

  const auto curve = ChartUtils::GetBezierList({0, 0}, {1, 1}, 2.0f);
  ASSERT_EQ(curve.size(), 15u);
  EXPECT_EQ(curve.front(), (Vector2{0, 0}));
  EXPECT_EQ(curve.back(), (Vector2{1, 1}));
  // It leaves and reaches the points level: the second point is hardly higher than the first.
  EXPECT_LT(curve[1].y, curve[1].x);
  // A count of 8 gives 9 points, because both ends are included.
  EXPECT_EQ(ChartUtils::GetBezierList({0, 0}, {100, 50}, 2.0f, 8).size(), 9u);

  vh.Clear();
  ChartUtils::DrawCricle(vh, {5, 5}, 3, {1, 1, 1, 1}, 0);
  EXPECT_EQ(vh.currentIndexCount(), 19 * 3) << "18 segments and the empty first triangle";
}

TEST(LineChartTest, PointsStandAtTheirIndexOverTheScaleMaximum) {
  UiHarness ui{{.render = false}};
  auto* chart = MakeChart(ui, {300, 200}, std::function<void(LineChart&)>([](LineChart& _c) {
                            TwoSeries(_c);
                            _c.coordinate.show = false;  // the mesh is the background and lines
                            _c.lineInfo.showPoint = false;
                          }));
  chart->AddXAxisCategory("a");
  chart->AddXAxisCategory("b");
  chart->AddData("line1", "Negative", 5, 0);
  chart->AddData("line1", "Negative", 10, 0);
  ui.Step();
  ASSERT_EQ(chart->xAxis.splitNumber, 3);
  ASSERT_EQ(chart->GetMaxValue(), 10);
  const auto& mesh = chart->mesh();
  ASSERT_EQ(mesh.currentVertCount(), 8) << "background and one segment";
  // Averaging the two corners at an end gives the line's centre, whatever its thickness. The plot
  // spans x 40 to 290 and y 20 to 190. Two categories make slots of 125 with the points in their
  // middles, at 40 + 62.5 = 102.5 and 40 + 187.5 = 227.5. The value 5 of 10 stands at 20 + 170 / 2
  // = 105.
  const Vector2 p1 = (ChartPoint(mesh, 4) + ChartPoint(mesh, 7)) / 2;
  const Vector2 p2 = (ChartPoint(mesh, 5) + ChartPoint(mesh, 6)) / 2;
  EXPECT_NEAR(p1.x, 102.5f, 1e-3);
  EXPECT_NEAR(p1.y, 105, 1e-3);
  EXPECT_NEAR(p2.x, 227.5f, 1e-3);
  EXPECT_NEAR(p2.y, 190, 1e-3);

  // An area under straight segments: one more quad down to the x axis.
  chart->lineInfo.area = true;
  // No frame runs before the mesh is read again, so the refresh itself has to bring in the area.
  // Vertices 8 to 11 are the new quad, with 10 and 11 at its foot.
  chart->RefreshChart();
  const auto& withArea = chart->mesh();
  ASSERT_EQ(withArea.currentVertCount(), 12);
  EXPECT_NEAR(ChartPoint(withArea, 10).y, 20, 1e-3);
  EXPECT_NEAR(ChartPoint(withArea, 11).y, 20, 1e-3);
}

TEST(LineChartTest, LegendButtonsSwitchASeriesAndTheScaleOffAndOn) {
  UiHarness ui{{.render = false}};
  auto* chart = MakeChart(ui, {600, 400}, std::function<void(LineChart&)>([](LineChart& _c) {
                            TwoSeries(_c);
                            _c.lineInfo.showPoint = false;
                          }));
  // Without data the scale stands at 10. The largest value added below is 9, and 11.7 is also
  // shown as 10, so the labels stay the same.
  EXPECT_EQ(Texts(chart->yScaleTextList), (std::vector<std::string>{"0", "2.5", "5", "7.5", "10"}));
  for (int i = 0; i < 3; ++i) chart->AddXAxisCategory(std::to_string(i + 1));
  for (float v : {2.0f, 4.0f, 5.0f}) chart->AddData("line1", "Negative", v, 0);
  for (float v : {9.0f, 6.0f, 8.0f}) chart->AddData("line2", "Positive", v, 0);
  ui.Step();
  EXPECT_EQ(Texts(chart->yScaleTextList), (std::vector<std::string>{"0", "2.5", "5", "7.5", "10"}));
  const int bothLines = chart->mesh().currentVertCount();

  engine::ui::Button* positive = chart->legend.dataList[1].button.get();
  ASSERT_NE(positive, nullptr);
  // Hiding "Positive" leaves 5 as the largest value: 6.5 gives a scale of 6, split into four steps
  // of 1.5.
  positive->Press();
  ui.Step();
  EXPECT_EQ(positive->GetComponent<engine::ui::Image>()->color(), chart->legendOffColor);
  EXPECT_EQ(chart->GetMaxValue(), 6);
  // The labels read the values they stand at, not whole numbers of them.
  EXPECT_EQ(Texts(chart->yScaleTextList), (std::vector<std::string>{"0", "1.5", "3", "4.5", "6"}));
  // Three values make two segments of four vertices each. The sum holds because points are
  // switched off; their discs would add vertices of their own.
  EXPECT_EQ(chart->mesh().currentVertCount(), bothLines - 2 * 4) << "two segments fewer";

  positive->Press();
  ui.Step();
  EXPECT_EQ(positive->GetComponent<engine::ui::Image>()->color(), chart->legend.dataList[1].color);
  EXPECT_EQ(Texts(chart->yScaleTextList), (std::vector<std::string>{"0", "2.5", "5", "7.5", "10"}));
  EXPECT_EQ(chart->mesh().currentVertCount(), bothLines);
}

// The colour the mesh paints at a point: that of the last triangle drawn over it, none (clear)
// where no triangle covers it. Triangles without area (a fan's first) cover nothing.
engine::Color ColourAt(const engine::ui::VertexHelper& _mesh, Vector2 _at) {
  auto side = [](Vector2 _a, Vector2 _b, Vector2 _p) {
    return (_b.x - _a.x) * (_p.y - _a.y) - (_b.y - _a.y) * (_p.x - _a.x);
  };
  engine::Color out{0, 0, 0, 0};
  const auto& indices = _mesh.indices();
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const Vector2 a = ChartPoint(_mesh, indices[t]), b = ChartPoint(_mesh, indices[t + 1]),
                  c = ChartPoint(_mesh, indices[t + 2]);
    if (std::abs(side(a, b, c)) < 1e-6f) continue;
    const float d1 = side(a, b, _at), d2 = side(b, c, _at), d3 = side(c, a, _at);
    const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
    if (!(negative && positive)) out = _mesh.vertices()[static_cast<size_t>(indices[t])].color;
  }
  return out;
}

// A day's two markers wear their series' colours, the colours of the lines and of the legend, so
// the negative and the positive point of one day can be told apart, also where they meet.
TEST(LineChartTest, MarkersWearTheirSeriesColours) {
  UiHarness ui{{.render = false}};
  const engine::Color rim{1, 1, 1, 1};
  auto* chart = MakeChart(ui, {300, 200}, std::function<void(LineChart&)>([&](LineChart& _c) {
                            TwoSeries(_c);
                            _c.coordinate = {false, 40, 10, 10, 20, 0.8f, 5};
                            _c.backgroundColor = {0, 0, 0, 0};
                            _c.lineInfo.showPoint = true;
                            _c.lineInfo.pointType = PointType::cicle;
                            _c.lineInfo.pointWid = 6;
                            _c.lineInfo.pointColor = rim;
                            _c.lineInfo.tickness = 2;  // the rim is as wide as half a line
                          }));
  const engine::Color negative = chart->legend.dataList[0].color;
  const engine::Color positive = chart->legend.dataList[1].color;
  ASSERT_EQ(chart->legend.dataList[0].button->GetComponent<engine::ui::Image>()->color(), negative);
  ASSERT_EQ(chart->legend.dataList[1].button->GetComponent<engine::ui::Image>()->color(), positive);
  // One day: a point per series in the middle of the plot (x 40 + 250 / 2), on a 0 to 10 scale
  // of the plot's 170 units.
  chart->AddXAxisCategory("3/3");
  chart->AddData("line1", "Negative", 2, 1);
  chart->AddData("line2", "Positive", 8, 1);
  ui.Step();
  ASSERT_EQ(chart->GetMaxValue(), 10);
  const Vector2 low{165, 20 + 2 * 17.0f}, high{165, 20 + 8 * 17.0f};
  for (const Vector2 offset : {Vector2{0, 0}, Vector2{4, 0}, Vector2{0, -4}}) {
    EXPECT_EQ(ColourAt(chart->mesh(), low + offset), negative);
    EXPECT_EQ(ColourAt(chart->mesh(), high + offset), positive);
  }
  // The rim (pointColor) stands around the marker, outside the series' disc.
  EXPECT_EQ(ColourAt(chart->mesh(), low + Vector2{7, 0}), rim);
  EXPECT_EQ(ColourAt(chart->mesh(), low + Vector2{0, 9}).a, 0) << "beyond the rim";

  // The same score on both sides: the later series covers half of the earlier one's marker.
  chart->ResetData();
  chart->AddData("line1", "Negative", 5, 1);
  chart->AddData("line2", "Positive", 5, 1);
  ui.Step();
  ASSERT_EQ(chart->GetMaxValue(), 6);
  const Vector2 both{165, 20 + 5 * 170 / 6.0f};
  EXPECT_EQ(ColourAt(chart->mesh(), both - Vector2{3, 0}), negative);
  EXPECT_EQ(ColourAt(chart->mesh(), both + Vector2{3, 0}), positive);

  // Two days: each line is drawn in its legend colour, and no marker in another.
  chart->ResetData();
  chart->xAxis.data.clear();
  chart->xAxis.maxSplitNumber = 2;
  chart->AddXAxisCategory("3/3");
  chart->AddXAxisCategory("4/3");
  for (float v : {2.0f, 4.0f}) chart->AddData("line1", "Negative", v, 2);
  for (float v : {8.0f, 6.0f}) chart->AddData("line2", "Positive", v, 2);
  ui.Step();
  for (const auto& vertex : chart->mesh().vertices())
    EXPECT_TRUE(vertex.color == negative || vertex.color == positive || vertex.color == rim)
        << vertex.color.r << " " << vertex.color.g << " " << vertex.color.b;
  EXPECT_EQ(ColourAt(chart->mesh(), {165, 20 + 3 * 17.0f}), negative) << "the negative line";
  EXPECT_EQ(ColourAt(chart->mesh(), {165, 20 + 7 * 17.0f}), positive) << "the positive line";
  EXPECT_EQ(ColourAt(chart->mesh(), {102.5f, 20 + 2 * 17.0f}), negative) << "its first marker";
  EXPECT_EQ(ColourAt(chart->mesh(), {227.5f, 20 + 6 * 17.0f}), positive) << "its last marker";
}

TEST(LineChartTest, ASettingChangedDirectlyMovesTheLabelsOnTheNextFrame) {
  UiHarness ui{{.render = false}};
  auto* chart = MakeChart(ui, {600, 400}, std::function<void(LineChart&)>(TwoSeries));
  ASSERT_FALSE(chart->wantsUpdate()) << "nothing changes: the check sleeps";
  chart->coordinate.left = 90;
  // Writing to a plain field sends the sleeping chart no signal, so Watch wakes the check that
  // notices the new margin on the next frame.
  chart->Watch();
  ui.Step();
  const Vector2 at = ChartUtils::Position(chart->yScaleTextList[0]->transform());
  EXPECT_FLOAT_EQ(at.x, 90 - chart->coordinate.scaleLen - 2);
}

// Ten years of one profile: one rebuild of the labels for thousands of additions, labels that
// never overlap in the real font, and a mesh bounded by the plot's width.
TEST(LineChartTest, ManyPointsStayCheapAndLegible) {
  UiHarness ui;
  auto* chart =
      MakeChart<CountingChart>(ui, {950, 640}, std::function<void(CountingChart&)>([](auto& _c) {
                                 TwoSeries(_c);
                                 _c.fontSize = 30;
                                 _c.coordinate = {true, 100, 30, 110, 70, 1.5f, 10};
                                 _c.lineInfo.showPoint = true;
                                 _c.lineInfo.pointWid = 6;
                               }));
  // Drops what the frames in MakeChart counted, so that just the 10,950 additions below are
  // measured.
  chart->xRebuilds = 0;
  constexpr int N = 3650;
  // Must be raised before the categories go in, or the oldest days would be dropped on the way.
  chart->xAxis.maxSplitNumber = N;
  const engine::DateTime first(2016, 1, 1);
  for (int i = 0; i < N; ++i) {
    const engine::DateTime day = first.AddDays(i);
    chart->AddXAxisCategory(std::to_string(day.Day()) + "/" + std::to_string(day.Month()));
  }
  for (int i = 0; i < N; ++i) {
    chart->AddData("line1", "Negative", static_cast<float>(i % 11), N);
    chart->AddData("line2", "Positive", static_cast<float>((i * 7) % 11), N);
  }
  ui.Step();
  EXPECT_EQ(chart->xRebuilds, 1);

  ASSERT_GT(chart->xScaleTextList.size(), 3u);
  float previousRight = -1e9f;
  for (const auto& ref : chart->xScaleTextList) {
    const engine::Rect box = ref->transform().WorldRect();
    // Measures the text around the box's centre rather than the box, so a text wider than its box
    // still shows up as an overlap.
    const float width = ref->PreferredSize().x;
    const float left = box.center().x - width / 2;
    EXPECT_GT(left, previousRight) << ref->text() << " overlaps the label before it";
    previousRight = box.center().x + width / 2;
  }
  const float plot = chart->coordinateWid();
  // Drawn in full, two series of 3649 segments would take 29,192 vertices before their points.
  // Even a plot as wide as the whole chart, 950, allows 11,400 here.
  EXPECT_LE(chart->mesh().currentVertCount(), static_cast<int>(12 * plot));

  // A smoothed line over long segments is bounded the same way.
  chart->ResetData();
  chart->xAxis.data.clear();
  for (int i = 0; i < 10; ++i) {
    chart->AddXAxisCategory(std::to_string(i + 1));
    // Alternating 1 and 9 gives nine long, steep segments, the case where a curve needs many
    // pieces.
    chart->AddData("line1", "Negative", static_cast<float>(i % 2 ? 9 : 1), 10);
  }
  chart->lineInfo.smooth = true;
  ui.Step();
  EXPECT_LE(chart->mesh().currentVertCount(), static_cast<int>(4 * plot));

  // Drawn and idle: no more frames.
  ui.StepFor(0.5);
  const int drawn = ui.ui().framesDrawn();
  ui.StepFor(2);
  EXPECT_EQ(ui.ui().framesDrawn(), drawn);
  EXPECT_FALSE(chart->wantsUpdate());
}

}  // namespace
}  // namespace Game::Charts
