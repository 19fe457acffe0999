#pragma once

#include "platform/render/renderer.h"

namespace rendertest {

// A busy, fixed frame for comparisons and the benchmark: cards, buttons, English, Chinese, emoji
// and rich text labels, and a line chart mesh of `chartPoints` points.
void DrawDemoFrame(engine::render::Renderer& _renderer, int _chartPoints = 2000,
                   int _extraRects = 0, int _extraLabels = 0, bool _smoothMesh = true);

}  // namespace rendertest
