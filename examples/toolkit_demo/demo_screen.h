#pragma once

namespace engine {
class GameObject;
}

namespace uidemo {

// Builds the toolkit's demo screen under a 1080x1920 canvas object: every widget kind, English
// and Chinese text, alpha, and a drawable mesh. Dates are shown as of the current DateTime::Today
// (callers pin it for a stable picture).
void BuildToolkitDemo(engine::GameObject* _canvas);

}  // namespace uidemo
