#pragma once

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/render/text/text_style.h"
#include "platform/ui/button.h"
#include "platform/ui/mesh_graphic.h"
#include "platform/ui/text.h"

namespace Game::Charts {

using engine::Color;
using engine::Vector2;
using engine::ui::UIVertex;
using engine::ui::VertexHelper;

// The geometry the charts draw with, in chart units (origin at the lower-left corner, y up), and
// the label and button objects they place on themselves. Stateless.
class ChartUtils {
 public:
  // Length of arc per segment when a disc or ring is given no segment count.
  static constexpr float CRICLE_SMOOTHNESS = 1;

  // Anchors, pivot and position in chart units (y up) on a child of the chart.
  static void Place(engine::RectTransform& _rect, Vector2 _anchorMin, Vector2 _anchorMax,
                    Vector2 _pivot, Vector2 _sizeDelta);
  static void SetPosition(engine::RectTransform& _rect, Vector2 _position);
  static Vector2 Position(const engine::RectTransform& _rect);

  // The child called `name` of `parent` (shown again, at position zero) or a new one with a text;
  // its text reads "Text" and overflows its box both ways.
  static engine::ui::Text* AddTextObject(const std::string& _name, engine::GameObject* _parent,
                                         engine::TextAnchor _anchor, Vector2 _anchorMin,
                                         Vector2 _anchorMax, Vector2 _pivot, Vector2 _sizeDelta,
                                         float _fontSize);
  // The child called `name` (shown again) or a new one with an image, a button and a child text
  // "Text" of `fontSize` in its middle.
  static engine::ui::Button* AddButtonObject(const std::string& _name, engine::GameObject* _parent,
                                             Vector2 _anchorMin, Vector2 _anchorMax, Vector2 _pivot,
                                             Vector2 _sizeDelta, float _fontSize = 14);

  // A quad along the segment, 2 × size wide.
  static void DrawLine(VertexHelper& _vh, Vector2 _p1, Vector2 _p2, float _size, Color _color);
  // The square of half-size `size` around p.
  static void DrawPolygon(VertexHelper& _vh, Vector2 _p, float _size, Color _color);
  static void DrawPolygon(VertexHelper& _vh, Vector2 _p1, Vector2 _p2, Vector2 _p3, Vector2 _p4,
                          Color _color);
  // p1 and p2 take the start colour, p3 and p4 the end colour.
  static void DrawPolygon(VertexHelper& _vh, Vector2 _p1, Vector2 _p2, Vector2 _p3, Vector2 _p4,
                          Color _startColor, Color _toColor);
  static void DrawTriangle(VertexHelper& _vh, Vector2 _p1, Vector2 _p2, Vector2 _p3, Color _color);
  // Adds the triangle to `vertices` and writes that list back as the mesh.
  static void DrawTriangle(VertexHelper& _vh, std::vector<UIVertex>& _vertices, Vector2 _p1,
                           Vector2 _p2, Vector2 _p3, Color _color);
  // Angles in degrees, clockwise from upwards; a segment count of 0 or less follows the radius.
  static void DrawCricle(VertexHelper& _vh, Vector2 _p, float _radius, Color _color, int _segments);
  static void DrawSector(VertexHelper& _vh, Vector2 _p, float _radius, Color _color,
                         float _startDegree, float _toDegree, int _segments);
  static void DrawDoughnut(VertexHelper& _vh, Vector2 _p, float _insideRadius, float _outsideRadius,
                           float _startDegree, float _toDegree, Color _color, int _segments);

  // The S-shaped curve between two points with curve factor k, sampled every 0.1 units.
  static std::vector<Vector2> GetBezierList(Vector2 _sp, Vector2 _ep, float _k);
  // The same curve with at most `maxSegments` segments (at least one).
  static std::vector<Vector2> GetBezierList(Vector2 _sp, Vector2 _ep, float _k, int _maxSegments);
  static std::vector<Vector2> GetBezierList(Vector2 _sp, Vector2 _ep, int _segment, Vector2 _cp);
  static std::vector<Vector2> GetBezierList2(Vector2 _sp, Vector2 _ep, int _segment, Vector2 _cp,
                                             Vector2 _cp2);
  static Vector2 GetBezier(float _t, Vector2 _sp, Vector2 _cp, Vector2 _ep);
  static Vector2 GetBezier2(float _t, Vector2 _sp, Vector2 _p1, Vector2 _p2, Vector2 _ep);
  static std::vector<Vector2> GetBezierN(const std::vector<Vector2>& _points, float _smoothness);
};

}  // namespace Game::Charts
