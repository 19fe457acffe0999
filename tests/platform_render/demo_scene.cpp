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

const Color kBackground = Rgb(0xF7F5F2);
const Color kCard = Rgb(0xFFFFFF);
const Color kInk = Rgb(0x24262B);
const Color kSecondary = Rgb(0x6B7078);
const Color kPositive = Rgb(0xE8A33D);
const Color kNegative = Rgb(0x5B6FA8);
const Color kAccent = Rgb(0x3C8D7A);

void Label(Renderer& r, const std::string& text, float size, Color color, Rect box,
           TextAnchor anchor = TextAnchor::UpperLeft, bool rich = false) {
  TextStyle style;
  style.fontSize = size;
  style.color = color;
  style.alignment = anchor;
  style.richText = rich;
  r.text().DrawText(text, style, box);
}

void Card(Renderer& r, Rect box) {
  // A faint shadow peeking out below the card; clipped to where it shows, so little is blended.
  r.PushClip({box.x, box.yMax() - 32, box.width, 36});
  r.FillRoundedRect({box.x, box.y + 4, box.width, box.height}, 32, Rgb(0x000000, 0.05f));
  r.PopClip();
  r.FillRoundedRect(box, 32, kCard);
}

// A thick polyline as a triangle strip, offset along each segment's normal.
void Polyline(std::vector<Vertex>& out, const std::vector<Vector2>& points, float width, Color c) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    Vector2 a = points[i], b = points[i + 1];
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) continue;
    Vector2 n{-dy / len * width / 2, dx / len * width / 2};
    Vertex v0{a + n, c, {}}, v1{a - n, c, {}}, v2{b + n, c, {}}, v3{b - n, c, {}};
    out.insert(out.end(), {v0, v1, v2, v1, v3, v2});
  }
}

}  // namespace

void DrawDemoFrame(Renderer& r, int chartPoints, int extraRects, int extraLabels, bool smoothMesh) {
  r.BeginFrame(kBackground);
  Label(r, "How are you feeling today?", 64, kInk, {48, 64, 984, 90});
  Label(r, "今天你感觉怎么样？", 48, kSecondary, {48, 150, 984, 70});

  // A positive and a negative side.
  Card(r, {48, 250, 480, 360});
  Card(r, {552, 250, 480, 360});
  r.FillRoundedRect({80, 282, 120, 120}, 60, kPositive);
  r.FillRoundedRect({584, 282, 120, 120}, 60, kNegative);
  Label(r, "Positive 😀", 48, kInk, {220, 300, 290, 80}, TextAnchor::MiddleLeft);
  Label(r, "消极", 48, kInk, {724, 300, 290, 80}, TextAnchor::MiddleLeft);
  Label(r, "Walked in the park with friends and felt calm. 和朋友一起散步，感觉很平静。", 32,
        kSecondary, {80, 420, 420, 170});
  Label(r, "<b>Tired</b> after a <i>long</i> day at <color=#5B6FA8>work</color>.", 32, kSecondary,
        {584, 420, 420, 170}, TextAnchor::UpperLeft, true);

  // Strength slider look-alike.
  r.FillRoundedRect({48, 650, 984, 16}, 8, Rgb(0xE4E1DC));
  r.FillRoundedRect({48, 650, 620, 16}, 8, kAccent);
  r.FillRoundedRect({640, 630, 56, 56}, 28, kCard);
  r.StrokeRoundedRect({640, 630, 56, 56}, 28, 4, kAccent);

  // The chart card with a 2,000-point mesh.
  Card(r, {48, 720, 984, 620});
  Label(r, "Last 30 days · 最近30天", 40, kInk, {80, 744, 920, 60});
  const Rect plot{110, 820, 890, 460};
  for (int i = 0; i <= 4; ++i) {
    float y = plot.y + plot.height * i / 4;
    r.FillRect({plot.x, y, plot.width, 2}, Rgb(0xECE9E4));
    const char* values[] = {"10", "7.5", "5", "2.5", "0"};
    Label(r, values[i], 28, kSecondary, {30, y - 22, 70, 44}, TextAnchor::MiddleRight);
  }
  std::vector<Vector2> positive, negative;
  for (int i = 0; i < chartPoints / 2; ++i) {
    float t = chartPoints > 2 ? float(i) / float(chartPoints / 2 - 1) : 0;
    float x = plot.x + plot.width * t;
    positive.push_back({x, plot.y + plot.height * (0.35f + 0.2f * std::sin(t * 19.0f))});
    negative.push_back({x, plot.y + plot.height * (0.7f + 0.15f * std::cos(t * 13.0f))});
  }
  std::vector<Vertex> mesh;
  Polyline(mesh, positive, 6, kPositive);
  Polyline(mesh, negative, 6, kNegative);
  if (smoothMesh) {
    r.DrawSmoothGeometry(mesh);
  } else {
    r.DrawGeometry(mesh);
  }

  // Buttons.
  const char* buttons[] = {"Save", "保存", "Export PNG", "导出 PDF"};
  for (int i = 0; i < 4; ++i) {
    Rect b{48 + i * 252.0f, 1380, 228, 120};
    r.FillRoundedRect(b, 28, i == 0 ? kAccent : kCard);
    Label(r, buttons[i], 40, i == 0 ? kCard : kInk, b, TextAnchor::MiddleCenter);
  }
  // A calendar strip, Monday first.
  const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  for (int i = 0; i < 7; ++i) {
    Rect cell{48 + i * 141.0f, 1540, 125, 125};
    r.FillRoundedRect(cell, 20, i == 3 ? Rgb(0xFFF3DE) : kCard);
    if (i == 3) r.StrokeRoundedRect(cell, 20, 3, kPositive);
    Label(r, days[i], 28, kSecondary, {cell.x, cell.y + 6, cell.width, 44},
          TextAnchor::UpperCenter);
    Label(r, std::to_string(14 + i), 40, kInk, {cell.x, cell.y + 44, cell.width, 70},
          TextAnchor::MiddleCenter);
  }
  r.PushAlpha(0.4f);
  Label(r, "Disabled at 40% · 已禁用", 32, kInk, {48, 1700, 984, 50}, TextAnchor::MiddleCenter);
  r.PopAlpha();
  Label(
      r,
      "Read the <link=\"https://example.org/privacy\"><color=#3C8D7A>privacy notes</color></link>",
      32, kSecondary, {48, 1780, 984, 50}, TextAnchor::MiddleCenter, true);

  // Load for the benchmark: extra rectangles and labels drawn over the bottom strip.
  for (int i = 0; i < extraRects; ++i) {
    r.FillRoundedRect({float(20 + (i * 97) % 1000), float(40 + (i * 53) % 1800), 60, 30}, 8,
                      Rgb(0x3C8D7A, 0.15f));
  }
  for (int i = 0; i < extraLabels; ++i) {
    Label(r, "Label " + std::to_string(i) + " 标签", 28, kSecondary,
          {float(20 + (i % 4) * 260), float(40 + (i / 4) * 180), 240, 40});
  }
}

}  // namespace rendertest
