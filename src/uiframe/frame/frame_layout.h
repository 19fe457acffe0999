#pragma once

namespace engine {
class GameObject;
}

namespace Lumo::UI {

class PanelUILayer;
class WindowParaLayer;
class WindowUILayer;

// The objects that carry the frame's layers, in drawing order: windows, popups over a darkening
// veil, then panels with one parent per priority.
struct FrameLayers {
  WindowUILayer* windows = nullptr;
  WindowParaLayer* popups = nullptr;
  PanelUILayer* panels = nullptr;
};

// Builds the layers under the frame's canvas object; the frame finds them when it initialises.
FrameLayers BuildFrameLayers(engine::GameObject* canvas);

}  // namespace Lumo::UI
