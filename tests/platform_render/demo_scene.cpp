/*
 * Paints one fixed scene through a Renderer, so equal arguments give the same sequence of drawing
 * calls. Small helpers build a label, a shadowed card and a thick line made of triangles, and
 * DrawDemoFrame places their output at hard-coded canvas coordinates, later draws covering earlier
 * ones. It begins the frame but does not end it: the caller can still read the pixels and then has
 * to call EndFrame itself.
 */
#include "demo_scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/text/text_service.h"

namespace rendertest {

using namespace engine;
using namespace engine::render;

namespace {

const Color BACKGROUND = Rgb(0xF7F5F2);
const Color CARD = Rgb(0xFFFFFF);
const Color INK = Rgb(0x24262B);
const Color SECONDARY = Rgb(0x6B7078);
const Color POSITIVE = Rgb(0xE8A33D);
const Color NEGATIVE = Rgb(0x5B6FA8);
const Color ACCENT = Rgb(0x3C8D7A);

void Label(Renderer& _r, const std::string& _text, float _size, Color _color, Rect _box,
           TextAnchor _anchor = TextAnchor::UpperLeft, bool _rich = false) {
  TextStyle style;
  style.fontSize = _size;
  style.color = _color;
  style.alignment = _anchor;
  style.richText = _rich;
  _r.text().DrawText(_text, style, _box);
}

void Card(Renderer& _r, Rect _box) {
  // A faint shadow peeking out below the card; clipped to where it shows, so little is blended.
  _r.PushClip({_box.x, _box.yMax() - 32, _box.width, 36});
  // Shifted down by 4, the shadow ends exactly where the clip does: for a card at y 250 and 360
  // high both end at 614, the card itself at 610. The clip starts 32 above the card's bottom,
  // which is the corner radius, so the shadow also shows beside the rounded corners.
  _r.FillRoundedRect({_box.x, _box.y + 4, _box.width, _box.height}, 32, Rgb(0x000000, 0.05f));
  _r.PopClip();
  _r.FillRoundedRect(_box, 32, CARD);
}

// A thick polyline as a triangle strip, offset along each segment's normal.
void Polyline(std::vector<Vertex>& _out, const std::vector<Vector2>& _points, float _width,
              Color _c) {
  for (std::size_t i = 0; i + 1 < _points.size(); ++i) {
    Vector2 a = _points[i], b = _points[i + 1];
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    // Two equal points have no direction, and the division by len below would fail on them.
    if (len <= 0) continue;
    // Half the width to each side: from (0, 0) to (10, 0) with width 6, n is (0, 3) and the band
    // covers y -3 to 3.
    Vector2 n{-dy / len * _width / 2, dx / len * _width / 2};
    Vertex v0{a + n, _c, {}}, v1{a - n, _c, {}}, v2{b + n, _c, {}}, v3{b - n, _c, {}};
    // Two separate triangles sharing the edge v1-v2, six vertices per segment. Neighbouring
    // segments are not joined; each has its own square ends.
    _out.insert(_out.end(), {v0, v1, v2, v1, v3, v2});
  }
}

}  // namespace

void DrawDemoFrame(Renderer& _r, int _chartPoints, int _extraRects, int _extraLabels,
                   bool _smoothMesh) {
  _r.BeginFrame(BACKGROUND);
  Label(_r, "How are you feeling today?", 64, INK, {48, 64, 984, 90});
  Label(_r, "今天你感觉怎么样？", 48, SECONDARY, {48, 150, 984, 70});

  // A positive and a negative side.
  Card(_r, {48, 250, 480, 360});
  Card(_r, {552, 250, 480, 360});
  _r.FillRoundedRect({80, 282, 120, 120}, 60, POSITIVE);
  _r.FillRoundedRect({584, 282, 120, 120}, 60, NEGATIVE);
  Label(_r, "Positive 😀", 48, INK, {220, 300, 290, 80}, TextAnchor::MiddleLeft);
  Label(_r, "消极", 48, INK, {724, 300, 290, 80}, TextAnchor::MiddleLeft);
  Label(_r, "Walked in the park with friends and felt calm. 和朋友一起散步，感觉很平静。", 32,
        SECONDARY, {80, 420, 420, 170});
  Label(_r, "<b>Tired</b> after a <i>long</i> day at <color=#5B6FA8>work</color>.", 32, SECONDARY,
        {584, 420, 420, 170}, TextAnchor::UpperLeft, true);

  // Strength slider look-alike.
  _r.FillRoundedRect({48, 650, 984, 16}, 8, Rgb(0xE4E1DC));
  _r.FillRoundedRect({48, 650, 620, 16}, 8, ACCENT);
  // The knob is centred on the end of the filled part: 640 + 28 = 668 = 48 + 620.
  _r.FillRoundedRect({640, 630, 56, 56}, 28, CARD);
  _r.StrokeRoundedRect({640, 630, 56, 56}, 28, 4, ACCENT);

  // The chart card with a 2,000-point mesh.
  Card(_r, {48, 720, 984, 620});
  Label(_r, "Last 30 days · 最近30天", 40, INK, {80, 744, 920, 60});
  const Rect plot{110, 820, 890, 460};
  for (int i = 0; i <= 4; ++i) {
    float y = plot.y + plot.height * i / 4;
    _r.FillRect({plot.x, y, plot.width, 2}, Rgb(0xECE9E4));
    const char* values[] = {"10", "7.5", "5", "2.5", "0"};
    // The box is 44 high and starts 22 above the grid line, so the text is centred on it.
    Label(_r, values[i], 28, SECONDARY, {30, y - 22, 70, 44}, TextAnchor::MiddleRight);
  }
  std::vector<Vector2> positive, negative;
  for (int i = 0; i < _chartPoints / 2; ++i) {
    // With 2,000 points each line gets 1,000, and the last one has t = 999 / 999 = 1, the right
    // edge of the plot.
    float t = _chartPoints > 2 ? float(i) / float(_chartPoints / 2 - 1) : 0;
    float x = plot.x + plot.width * t;
    // This curve stays between 0.15 and 0.55 of the plot's height and the other between 0.55 and
    // 0.85, so they keep to separate bands.
    positive.push_back({x, plot.y + plot.height * (0.35f + 0.2f * std::sin(t * 19.0f))});
    negative.push_back({x, plot.y + plot.height * (0.7f + 0.15f * std::cos(t * 13.0f))});
  }
  std::vector<Vertex> mesh;
  Polyline(mesh, positive, 6, POSITIVE);
  Polyline(mesh, negative, 6, NEGATIVE);
  if (_smoothMesh) {
    _r.DrawSmoothGeometry(mesh);
  } else {
    _r.DrawGeometry(mesh);
  }

  // Buttons.
  const char* buttons[] = {"Save", "保存", "Export PNG", "导出 PDF"};
  for (int i = 0; i < 4; ++i) {
    // Steps of 252 leave gaps of 24, and the fourth button ends at 1032, level with the cards.
    Rect b{48 + i * 252.0f, 1380, 228, 120};
    _r.FillRoundedRect(b, 28, i == 0 ? ACCENT : CARD);
    Label(_r, buttons[i], 40, i == 0 ? CARD : INK, b, TextAnchor::MiddleCenter);
  }
  // A calendar strip, Monday first.
  const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  for (int i = 0; i < 7; ++i) {
    Rect cell{48 + i * 141.0f, 1540, 125, 125};
    _r.FillRoundedRect(cell, 20, i == 3 ? Rgb(0xFFF3DE) : CARD);
    if (i == 3) _r.StrokeRoundedRect(cell, 20, 3, POSITIVE);
    Label(_r, days[i], 28, SECONDARY, {cell.x, cell.y + 6, cell.width, 44},
          TextAnchor::UpperCenter);
    Label(_r, std::to_string(14 + i), 40, INK, {cell.x, cell.y + 44, cell.width, 70},
          TextAnchor::MiddleCenter);
  }
  _r.PushAlpha(0.4f);
  Label(_r, "Disabled at 40% · 已禁用", 32, INK, {48, 1700, 984, 50}, TextAnchor::MiddleCenter);
  _r.PopAlpha();
  Label(
      _r,
      "Read the <link=\"https://example.org/privacy\"><color=#3C8D7A>privacy notes</color></link>",
      32, SECONDARY, {48, 1780, 984, 50}, TextAnchor::MiddleCenter, true);

  // Load for the benchmark: extra rectangles and labels drawn over the bottom strip.
  for (int i = 0; i < _extraRects; ++i) {
    // The modulo scatters the rectangles repeatably, with x from 20 to 1019 and y from 40 to 1839.
    _r.FillRoundedRect({float(20 + (i * 97) % 1000), float(40 + (i * 53) % 1800), 60, 30}, 8,
                       Rgb(0x3C8D7A, 0.15f));
  }
  for (int i = 0; i < _extraLabels; ++i) {
    // Four labels to a row: number 5 lands at x 280, y 220. The number in the text keeps the
    // labels distinct.
    Label(_r, "Label " + std::to_string(i) + " 标签", 28, SECONDARY,
          {float(20 + (i % 4) * 260), float(40 + (i / 4) * 180), 240, 40});
  }
}

}  // namespace rendertest
