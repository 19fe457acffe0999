#pragma once

#include <cstdint>

namespace Lumo::UI {

// How a window asks to be shown when another window is current.
enum class WindowPriority : std::int32_t {
  ForceForeground = 0,  // show at once, in front of the current window
  Enqueue = 1,          // wait in the queue while another window is current or others wait
};

// Selects the parent object a panel is placed under; the names carry no other behaviour.
enum class PanelPriority : std::int32_t {
  None = 0,
  Prioritary = 1,
  Tutorial = 2,
  Blocker = 3,
};

// Marker for any properties object a screen is shown with.
class IScreenProperties {
 public:
  virtual ~IScreenProperties() = default;
};

class IWindowProperties : public virtual IScreenProperties {
 public:
  virtual WindowPriority WindowQueuePriority() const = 0;
  virtual void SetWindowQueuePriority(WindowPriority _value) = 0;
  virtual bool HideOnForegroundLost() const = 0;
  virtual void SetHideOnForegroundLost(bool _value) = 0;
  virtual bool IsPopup() const = 0;
  virtual void SetIsPopup(bool _value) = 0;
  virtual bool SuppressPrefabProperties() const = 0;
  virtual void SetSuppressPrefabProperties(bool _value) = 0;
};

class IPanelProperties : public virtual IScreenProperties {
 public:
  virtual PanelPriority Priority() const = 0;
  virtual void SetPriority(PanelPriority _value) = 0;
};

// The plain window settings. A screen template carries one; properties passed on show take the
// template's popup flag, queue priority and foreground behaviour unless they suppress that.
class WindowProperties : public IWindowProperties {
 public:
  WindowProperties() = default;
  explicit WindowProperties(bool _suppressPrefabProperties)
      : hideOnForegroundLost(false), suppressPrefabProperties(_suppressPrefabProperties) {}
  WindowProperties(WindowPriority _priority, bool _hideOnForegroundLost,
                   bool _suppressPrefabProperties)
      : hideOnForegroundLost(_hideOnForegroundLost),
        windowQueuePriority(_priority),
        suppressPrefabProperties(_suppressPrefabProperties) {}

  WindowPriority WindowQueuePriority() const override { return windowQueuePriority; }
  void SetWindowQueuePriority(WindowPriority _value) override { windowQueuePriority = _value; }
  bool HideOnForegroundLost() const override { return hideOnForegroundLost; }
  void SetHideOnForegroundLost(bool _value) override { hideOnForegroundLost = _value; }
  bool IsPopup() const override { return isPopup; }
  void SetIsPopup(bool _value) override { isPopup = _value; }
  bool SuppressPrefabProperties() const override { return suppressPrefabProperties; }
  void SetSuppressPrefabProperties(bool _value) override { suppressPrefabProperties = _value; }

  bool hideOnForegroundLost = true;
  WindowPriority windowQueuePriority = WindowPriority::ForceForeground;
  bool isPopup = false;
  bool suppressPrefabProperties = false;
};

class PanelProperties : public IPanelProperties {
 public:
  PanelProperties() = default;
  explicit PanelProperties(PanelPriority _priority) : priority(_priority) {}

  PanelPriority Priority() const override { return priority; }
  void SetPriority(PanelPriority _value) override { priority = _value; }

  PanelPriority priority = PanelPriority::None;
};

}  // namespace Lumo::UI
