/*
 * Helpers that work in chart units, with y growing upwards. Rectangle placement mirrors y before
 * it reaches the toolkit, and the text and button builders use it after finding a child by name or
 * creating it. The shape functions reduce lines, sectors and rings to triangles and quads in the
 * caller's VertexHelper, in the coordinates given. The curve functions only return points and draw
 * nothing. No state is kept here between calls: everything lives in the objects passed in.
 */
#include "charts/chart_utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/image.h"

namespace Game::Charts {

namespace {

// Chart units grow upwards from the lower-left corner; the toolkit's rectangles grow downwards
// from the top-left one.
Vector2 Flip(Vector2 _v) {
  // For fractions of a height, such as a pivot: (0, 0), the lower-left corner, becomes (0, 1).
  // Offsets are negated instead, see SetPosition.
  return {_v.x, 1 - _v.y};
}

// Angles start straight up and run clockwise: 0 degrees gives (0, radius) from the centre and 90
// gives (radius, 0).
Vector2 PointAt(Vector2 _p, float _radius, float _degree) {
  const double a = _degree * std::numbers::pi / 180.0;
  return {_p.x + static_cast<float>(std::sin(a)) * _radius,
          _p.y + static_cast<float>(std::cos(a)) * _radius};
}

// A positive count wins. Otherwise the circumference of the whole circle sets it, even for a
// partial arc. The cast truncates, so a tiny or zero radius can give 0, and the callers then draw
// nothing.
int SegmentsFor(float _radius, int _segments) {
  if (_segments > 0) return _segments;
  return static_cast<int>(_radius * 2 * std::numbers::pi / ChartUtils::CRICLE_SMOOTHNESS);
}

}  // namespace

// Swapping keeps the minimum below the maximum: chart anchors y 0 to 0.25 become 0.75 to 1 in the
// toolkit.
void ChartUtils::Place(engine::RectTransform& _rect, Vector2 _anchorMin, Vector2 _anchorMax,
                       Vector2 _pivot, Vector2 _sizeDelta) {
  // The y anchors swap: chart anchor y 0 is the bottom edge, the toolkit's y 1.
  _rect.SetAnchors({_anchorMin.x, 1 - _anchorMax.y}, {_anchorMax.x, 1 - _anchorMin.y});
  _rect.SetPivot(Flip(_pivot));
  _rect.SetSizeDelta(_sizeDelta);
}

// An anchored position is an offset, not a fraction, so mirroring it is a change of sign. Position
// undoes it.
void ChartUtils::SetPosition(engine::RectTransform& _rect, Vector2 _position) {
  _rect.SetAnchoredPosition({_position.x, -_position.y});
}

Vector2 ChartUtils::Position(const engine::RectTransform& _rect) {
  const Vector2 p = _rect.anchoredPosition();
  return {p.x, -p.y};
}

// A reused child is shown again and gets its placeholder text, style and zero position anew, so
// callers must set the real text and position after every call.
engine::ui::Text* ChartUtils::AddTextObject(const std::string& _name, engine::GameObject* _parent,
                                            engine::TextAnchor _anchor, Vector2 _anchorMin,
                                            Vector2 _anchorMax, Vector2 _pivot, Vector2 _sizeDelta,
                                            float _fontSize) {
  engine::GameObject* object = nullptr;
  // Only direct children are searched, and among equal names the last one wins.
  for (engine::GameObject* child : _parent->children())
    if (child->name() == _name) object = child;
  engine::ui::Text* text = nullptr;
  if (object) {
    object->SetActive(true);
    text = object->GetComponent<engine::ui::Text>();
  } else {
    object = engine::GameObject::Create(_name, _parent);
    object->rect().SetLocalScale({1, 1, 1});
  }
  if (!text) {
    text = object->AddComponent<engine::ui::Text>();
    // The label takes no pointer hits, so a press on a button's caption can reach the button.
    text->SetRaycastTarget(false);
  }
  text->SetFontSize(_fontSize);
  text->SetText("Text");
  text->SetAlignment(_anchor);
  text->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  text->SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
  Place(object->rect(), _anchorMin, _anchorMax, _pivot, _sizeDelta);
  SetPosition(object->rect(), {0, 0});
  return text;
}

// Unlike AddTextObject, a reused button keeps its position. Its caption is built only together
// with the Button component, so a later call changes the button's own rectangle but not the
// caption's size, font size or text.
engine::ui::Button* ChartUtils::AddButtonObject(const std::string& _name,
                                                engine::GameObject* _parent, Vector2 _anchorMin,
                                                Vector2 _anchorMax, Vector2 _pivot,
                                                Vector2 _sizeDelta, float _fontSize) {
  engine::GameObject* object = nullptr;
  for (engine::GameObject* child : _parent->children())
    if (child->name() == _name) object = child;
  engine::ui::Button* button = nullptr;
  if (object) {
    object->SetActive(true);
    button = object->GetComponent<engine::ui::Button>();
  } else {
    object = engine::GameObject::Create(_name, _parent);
    object->rect().SetLocalScale({1, 1, 1});
    SetPosition(object->rect(), {0, 0});
  }
  if (!button) {
    auto* image = object->AddComponent<engine::ui::Image>();
    button = object->AddComponent<engine::ui::Button>();
    button->SetTargetGraphic(image);
    engine::ui::Text* label = AddTextObject("Text", object, engine::TextAnchor::MiddleCenter,
                                            {0, 0}, {0, 0}, {0, 0}, _sizeDelta, _fontSize);
    label->SetText("Text");
  }
  Place(object->rect(), _anchorMin, _anchorMax, _pivot, _sizeDelta);
  return button;
}

// _size is half the thickness. From (0, 0) to (10, 0) with size 0.8, n is (0, -0.8) and the quad
// spans y from -0.8 to 0.8.
void ChartUtils::DrawLine(VertexHelper& _vh, Vector2 _p1, Vector2 _p2, float _size, Color _color) {
  // The segment turned by a right angle: (d.x, d.y, 0) × (0, 0, 1) = (d.y, −d.x, 0).
  const Vector2 d = _p2 - _p1;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // A line without length has no direction, and the division below would fail.
  if (length <= 0) return;
  const Vector2 n = Vector2{d.y, -d.x} * (_size / length);
  DrawPolygon(_vh, _p1 + n, _p2 + n, _p2 - n, _p1 - n, _color);
}

// A square centred on _p; _size is half its side.
void ChartUtils::DrawPolygon(VertexHelper& _vh, Vector2 _p, float _size, Color _color) {
  DrawPolygon(_vh, {_p.x - _size, _p.y - _size}, {_p.x + _size, _p.y - _size},
              {_p.x + _size, _p.y + _size}, {_p.x - _size, _p.y + _size}, _color);
}

void ChartUtils::DrawPolygon(VertexHelper& _vh, Vector2 _p1, Vector2 _p2, Vector2 _p3, Vector2 _p4,
                             Color _color) {
  DrawPolygon(_vh, _p1, _p2, _p3, _p4, _color, _color);
}

// The corners must go round the outline in order. The colour blends from the edge _p1 to _p2
// towards the edge _p3 to _p4.
void ChartUtils::DrawPolygon(VertexHelper& _vh, Vector2 _p1, Vector2 _p2, Vector2 _p3, Vector2 _p4,
                             Color _startColor, Color _toColor) {
  _vh.AddUIVertexQuad({UIVertex{_p1, _startColor}, UIVertex{_p2, _startColor},
                       UIVertex{_p3, _toColor}, UIVertex{_p4, _toColor}});
}

void ChartUtils::DrawTriangle(VertexHelper& _vh, Vector2 _p1, Vector2 _p2, Vector2 _p3,
                              Color _color) {
  // Read before the vertices are added, since indices count from the start of the whole mesh.
  const int start = _vh.currentVertCount();
  _vh.AddVert(_p1, _color);
  _vh.AddVert(_p2, _color);
  _vh.AddVert(_p3, _color);
  _vh.AddTriangle(start, start + 1, start + 2);
}

// The mesh is emptied and refilled from _vertices, so anything drawn into _vh but not held in that
// list is lost. The list grows by three vertices a call and must be kept by the caller.
void ChartUtils::DrawTriangle(VertexHelper& _vh, std::vector<UIVertex>& _vertices, Vector2 _p1,
                              Vector2 _p2, Vector2 _p3, Color _color) {
  _vertices.push_back({_p1, _color});
  _vertices.push_back({_p2, _color});
  _vertices.push_back({_p3, _color});
  _vh.Clear();
  _vh.AddUIVertexTriangleStream(_vertices);
}

void ChartUtils::DrawCricle(VertexHelper& _vh, Vector2 _p, float _radius, Color _color,
                            int _segments) {
  DrawSector(_vh, _p, _radius, _color, 0, 360, _segments);
}

// A fan of triangles around _p. From 0 to 90 degrees with 3 segments the step is 30 and the rim
// points lie at 0, 30, 60 and 90.
void ChartUtils::DrawSector(VertexHelper& _vh, Vector2 _p, float _radius, Color _color,
                            float _startDegree, float _toDegree, int _segments) {
  const int segments = SegmentsFor(_radius, _segments);
  if (segments <= 0) return;
  const float step = (_toDegree - _startDegree) / static_cast<float>(segments);
  Vector2 previous = PointAt(_p, _radius, _startDegree);
  // At i = 0 both rim points coincide and the triangle has no area; passes 1 to segments cover the
  // sector.
  for (int i = 0; i <= segments; ++i) {
    const Vector2 q = PointAt(_p, _radius, _startDegree + step * static_cast<float>(i));
    DrawTriangle(_vh, _p, previous, q, _color);
    previous = q;
  }
}

void ChartUtils::DrawDoughnut(VertexHelper& _vh, Vector2 _p, float _insideRadius,
                              float _outsideRadius, float _startDegree, float _toDegree,
                              Color _color, int _segments) {
  // Without a hole the ring is a plain sector.
  if (_insideRadius <= 0) {
    DrawSector(_vh, _p, _outsideRadius, _color, _startDegree, _toDegree, _segments);
    return;
  }
  const int segments = SegmentsFor(_outsideRadius, _segments);
  if (segments <= 0) return;
  const float step = (_toDegree - _startDegree) / static_cast<float>(segments);
  Vector2 a = PointAt(_p, _insideRadius, _startDegree);
  Vector2 b = PointAt(_p, _outsideRadius, _startDegree);
  for (int i = 0; i <= segments; ++i) {
    const float degree = _startDegree + step * static_cast<float>(i);
    const Vector2 c = PointAt(_p, _outsideRadius, degree);
    const Vector2 d = PointAt(_p, _insideRadius, degree);
    // a and b are the inner and outer points of the previous angle, c and d the outer and inner
    // ones of this angle. This order keeps the quad from crossing itself.
    DrawPolygon(_vh, a, b, c, d, _color);
    a = d;
    b = c;
  }
}

// About one segment per 0.1 units of distance, at least one.
std::vector<Vector2> ChartUtils::GetBezierList(Vector2 _sp, Vector2 _ep, float _k) {
  const Vector2 d = _ep - _sp;
  const float distance = std::sqrt(d.x * d.x + d.y * d.y);
  return GetBezierList(_sp, _ep, _k, std::max(1, static_cast<int>(distance / 0.1f)));
}

// The control points take the heights of the two ends, so the curve leaves and arrives level. From
// (0, 0) to (30, 40) with _k 3 they are (10, 0) and (20, 40).
std::vector<Vector2> ChartUtils::GetBezierList(Vector2 _sp, Vector2 _ep, float _k,
                                               int _maxSegments) {
  const Vector2 d = _ep - _sp;
  const float distance = std::sqrt(d.x * d.x + d.y * d.y);
  if (distance <= 0 || _k == 0) return {_sp, _ep};
  const Vector2 dir = d / distance;
  Vector2 cp = _sp + dir * (distance / _k);
  cp.y = _sp.y;
  Vector2 cp2 = _sp + dir * (distance / _k) * (_k - 1);
  cp2.y = _ep.y;
  // The inner max keeps the upper bound from falling below 1, which std::clamp requires.
  const int segment = std::clamp(static_cast<int>(distance / 0.1f), 1, std::max(1, _maxSegments));
  return GetBezierList2(_sp, _ep, segment, cp, cp2);
}

std::vector<Vector2> ChartUtils::GetBezierList(Vector2 _sp, Vector2 _ep, int _segment,
                                               Vector2 _cp) {
  std::vector<Vector2> points;
  const int segment = std::max(1, _segment);
  points.reserve(static_cast<size_t>(segment) + 1);
  for (int i = 0; i < segment; ++i)
    points.push_back(GetBezier(static_cast<float>(i) / static_cast<float>(segment), _sp, _cp, _ep));
  // The end is added as given, so rounding can't leave a gap. With 4 segments the loop yields t 0,
  // 0.25, 0.5 and 0.75, making five points in all.
  points.push_back(_ep);
  return points;
}

std::vector<Vector2> ChartUtils::GetBezierList2(Vector2 _sp, Vector2 _ep, int _segment, Vector2 _cp,
                                                Vector2 _cp2) {
  std::vector<Vector2> points;
  const int segment = std::max(1, _segment);
  points.reserve(static_cast<size_t>(segment) + 1);
  for (int i = 0; i < segment; ++i)
    points.push_back(
        GetBezier2(static_cast<float>(i) / static_cast<float>(segment), _sp, _cp, _cp2, _ep));
  points.push_back(_ep);
  return points;
}

// Quadratic curve by repeated interpolation. _t is not clamped here, unlike in GetBezier2, so
// values outside 0 to 1 run past the ends.
Vector2 ChartUtils::GetBezier(float _t, Vector2 _sp, Vector2 _cp, Vector2 _ep) {
  const Vector2 a = _sp + (_cp - _sp) * _t;
  const Vector2 b = _cp + (_ep - _cp) * _t;
  return a + (b - a) * _t;
}

Vector2 ChartUtils::GetBezier2(float _t, Vector2 _sp, Vector2 _p1, Vector2 _p2, Vector2 _ep) {
  const float t = std::clamp(_t, 0.0f, 1.0f);
  const float u = 1 - t;
  // The four weights add up to 1; at t 0.5 they are 1/8, 3/8, 3/8 and 1/8.
  return _sp * (u * u * u) + _p1 * (3 * u * u * t) + _p2 * (3 * u * t * t) + _ep * (t * t * t);
}

// One curve with every point as a control point, so in general it touches only the first and last.
// Four points with smoothness 5 give 20 samples at t = i / 19. The work per sample grows with the
// square of the point count.
std::vector<Vector2> ChartUtils::GetBezierN(const std::vector<Vector2>& _points,
                                            float _smoothness) {
  const int n = static_cast<int>(_points.size());
  if (n == 0) return {};
  const int s = std::max(1, static_cast<int>(std::lround(_smoothness)));
  const int count = n * s;
  std::vector<Vector2> out;
  out.reserve(static_cast<size_t>(count));
  std::vector<Vector2> work;
  for (int i = 0; i < count; ++i) {
    // A single sample would divide by zero, so it takes t 0.
    const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0;
    work = _points;
    // Each pass merges neighbours and leaves one point fewer, until work[0] is the result. Rising
    // k makes this possible in place, as work[k + 1] still holds the previous pass's value.
    for (int j = n - 1; j >= 1; --j)
      for (int k = 0; k < j; ++k) work[k] = work[k] * (1 - t) + work[k + 1] * t;
    out.push_back(work[0]);
  }
  return out;
}

}  // namespace Game::Charts
