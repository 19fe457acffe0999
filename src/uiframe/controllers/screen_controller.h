#pragma once

#include <memory>

#include "platform/ui/event.h"
#include "uiframe/controllers/screen_properties.h"
#include "uiframe/frame/screen_id.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace Lumo::UI {

class UIFrame;
class IUIScreenController;

// The notifications of a screen; each receives the screen itself.
using ScreenEvent = engine::ui::Event<IUIScreenController*>;

// What the layers and the frame know of any screen.
class IUIScreenController {
 public:
  virtual ~IUIScreenController() = default;

  virtual ScreenId GetScreenId() const = 0;
  virtual void SetScreenId(ScreenId _id) = 0;
  virtual bool IsVisible() const = 0;
  virtual UIFrame* Frame() const = 0;
  virtual void SetFrame(UIFrame* _frame) = 0;

  // Null properties keep the ones the screen holds.
  virtual void Show(std::shared_ptr<IScreenProperties> _props) = 0;
  virtual void Hide(bool _animate) = 0;

  virtual ScreenEvent& InTransitionFinished() = 0;
  virtual ScreenEvent& OutTransitionFinished() = 0;
  virtual ScreenEvent& CloseRequest() = 0;
  virtual ScreenEvent& ScreenDestroyed() = 0;

  // Whether Show would take these properties (null always is). Layers ask before they change
  // their state for a show, so a refused show leaves them as they were.
  virtual bool AcceptsProperties(const IScreenProperties* _props) const = 0;
  // The component the controller is: its object and its lifetime.
  virtual engine::Component& ScreenComponent() = 0;
  engine::GameObject* ScreenObject();
};

class IWindowController : public virtual IUIScreenController {
 public:
  virtual bool HideOnForegroundLost() const = 0;
  virtual bool IsPopup() const = 0;
  virtual WindowPriority GetWindowPriority() const = 0;
};

class IPanelController : public virtual IUIScreenController {
 public:
  virtual PanelPriority Priority() const = 0;
};

}  // namespace Lumo::UI
