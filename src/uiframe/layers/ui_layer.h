#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/connection.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "uiframe/controllers/screen_controller.h"

namespace Lumo::UI {

// The registry of one layer's screens by ScreenId. Screens are kept in registration order, which
// is the order HideAll walks them in. A screen that is destroyed unregisters itself.
template <class TScreen>
class AUILayer : public engine::Component {
  static_assert(std::is_base_of_v<IUIScreenController, TScreen>);

 public:
  virtual void ShowScreen(TScreen* _screen) = 0;
  virtual void ShowScreen(TScreen* _screen, std::shared_ptr<IScreenProperties> _properties) = 0;
  virtual void HideScreen(TScreen* _screen) = 0;

  virtual void Initialize() { registeredScreens_.clear(); }

  // The layer's own object becomes the screen's parent; its local placement stays.
  virtual void ReparentScreen(IUIScreenController* /*controller*/,
                              engine::GameObject* _screenTransform) {
    if (_screenTransform) _screenTransform->SetParent(gameObject(), false);
  }

  virtual void HideAll(bool _shouldAnimateWhenHiding) {
    for (TScreen* screen : Screens()) screen->Hide(_shouldAnimateWhenHiding);
  }

  void RegisterScreen(ScreenId _id, TScreen* _controller) {
    if (!_controller) return;
    if (FindEntry(_id)) {
      engine::Debug::LogError("[AUILayerController] Screen controller already registered for id: " +
                              Lumo::UI::ToString(_id));
      return;
    }
    ProcessScreenRegister(_id, _controller);
  }

  void UnregisterScreen(ScreenId _id, TScreen* _controller) {
    if (!FindEntry(_id)) {
      engine::Debug::LogError("[AUILayerController] Screen controller not registered for id: " +
                              Lumo::UI::ToString(_id));
      return;
    }
    ProcessScreenUnregister(_id, _controller);
  }

  void ShowScreenById(ScreenId _id) {
    if (TScreen* screen = Find(_id)) {
      ShowScreen(screen);
      return;
    }
    engine::Debug::LogError("[AUILayerController] Screen ID " + Lumo::UI::ToString(_id) +
                            " not registered to this layer!");
  }

  void ShowScreenById(ScreenId _id, std::shared_ptr<IScreenProperties> _properties) {
    if (TScreen* screen = Find(_id)) {
      ShowScreen(screen, std::move(_properties));
      return;
    }
    engine::Debug::LogError("[AUILayerController] Screen ID " + Lumo::UI::ToString(_id) +
                            " not registered!");
  }

  void HideScreenById(ScreenId _id) {
    if (TScreen* screen = Find(_id)) {
      HideScreen(screen);
      return;
    }
    engine::Debug::LogError("[AUILayerController] Could not hide Screen ID " +
                            Lumo::UI::ToString(_id) + " as it is not registered to this layer!");
  }

  bool IsScreenRegistered(ScreenId _id) const { return FindEntry(_id) != nullptr; }

  // The registered screen for id, or null (also once that screen is gone).
  TScreen* Find(ScreenId _id) const {
    const Entry* entry = FindEntry(_id);
    return entry ? entry->screen.get() : nullptr;
  }
  // The live registered screens, in registration order.
  std::vector<TScreen*> Screens() const {
    std::vector<TScreen*> out;
    for (const auto& entry : registeredScreens_)
      if (TScreen* screen = entry.screen.get()) out.push_back(screen);
    return out;
  }

 protected:
  virtual void ProcessScreenRegister(ScreenId _id, TScreen* _controller) {
    _controller->SetScreenId(_id);
    Entry entry{_id, engine::Ref<TScreen>(_controller), {}};
    // The entry holds the connection, so while this runs the entry is still registered.
    entry.destroyed = _controller->ScreenDestroyed().AddListener(
        [this, _id, _controller](IUIScreenController*) { UnregisterScreen(_id, _controller); });
    registeredScreens_.push_back(std::move(entry));
  }

  virtual void ProcessScreenUnregister(ScreenId _id, TScreen* /*controller*/) {
    std::erase_if(registeredScreens_, [_id](const Entry& _e) { return _e.id == _id; });
  }

  // A layer that goes away first lets go of its screens' notifications.
  void OnDestroy() override { registeredScreens_.clear(); }

 private:
  struct Entry {
    ScreenId id;
    engine::Ref<TScreen> screen;
    engine::Connection destroyed;
  };

  const Entry* FindEntry(ScreenId _id) const {
    for (const auto& entry : registeredScreens_)
      if (entry.id == _id) return &entry;
    return nullptr;
  }

  std::vector<Entry> registeredScreens_;
};

}  // namespace Lumo::UI
