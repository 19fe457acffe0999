#pragma once

#include "platform/render/renderer.h"

namespace rendertest {

// A busy, fixed frame for comparisons and the benchmark: cards, buttons, English, Chinese, emoji
// and rich text labels, and a line chart mesh of `chartPoints` points.
void DrawDemoFrame(engine::render::Renderer& renderer, int chartPoints = 2000, int extraRects = 0,
                   int extraLabels = 0, bool smoothMesh = true);

}  // namespace rendertest
