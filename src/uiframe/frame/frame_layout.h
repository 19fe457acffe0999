#pragma once

namespace engine {
class GameObject;
}

#include <optional>

#include "uiframe/frame/ui_settings.h"

namespace Lumo::UI {

class PanelUILayer;
class UIFrame;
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
FrameLayers BuildFrameLayers(engine::GameObject* _canvas);

// The app's root canvas (pointer raycaster, the layers, the frame) as a scene root named
// `name`. The message templates are registered here; every other template the list names must be
// registered before, because the frame creates the screens as the canvas becomes active.
UIFrame* CreateUIRoot(std::optional<UISettings> _settings, const char* _name = "Canvas");

}  // namespace Lumo::UI
