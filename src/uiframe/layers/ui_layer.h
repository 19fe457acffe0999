#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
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
  virtual void ShowScreen(TScreen* screen) = 0;
  virtual void ShowScreen(TScreen* screen, std::shared_ptr<IScreenProperties> properties) = 0;
  virtual void HideScreen(TScreen* screen) = 0;

  virtual void Initialize() { registeredScreens.clear(); }

  // The layer's own object becomes the screen's parent; its local placement stays.
  virtual void ReparentScreen(IUIScreenController* /*controller*/,
                              engine::GameObject* screenTransform) {
    if (screenTransform) screenTransform->SetParent(gameObject(), false);
  }

  virtual void HideAll(bool shouldAnimateWhenHiding) {
    for (TScreen* screen : Screens()) screen->Hide(shouldAnimateWhenHiding);
  }

  void RegisterScreen(ScreenId id, TScreen* controller) {
    if (!controller) return;
    if (FindEntry(id)) {
      engine::Debug::LogError("[AUILayerController] Screen controller already registered for id: " +
                              Lumo::UI::ToString(id));
      return;
    }
    ProcessScreenRegister(id, controller);
  }

  void UnregisterScreen(ScreenId id, TScreen* controller) {
    if (!FindEntry(id)) {
      engine::Debug::LogError("[AUILayerController] Screen controller not registered for id: " +
                              Lumo::UI::ToString(id));
      return;
    }
    ProcessScreenUnregister(id, controller);
  }

  void ShowScreenById(ScreenId id) {
    if (TScreen* screen = Find(id)) {
      ShowScreen(screen);
      return;
    }
    engine::Debug::LogError("[AUILayerController] Screen ID " + Lumo::UI::ToString(id) +
                            " not registered to this layer!");
  }

  void ShowScreenById(ScreenId id, std::shared_ptr<IScreenProperties> properties) {
    if (TScreen* screen = Find(id)) {
      ShowScreen(screen, std::move(properties));
      return;
    }
    engine::Debug::LogError("[AUILayerController] Screen ID " + Lumo::UI::ToString(id) +
                            " not registered!");
  }

  void HideScreenById(ScreenId id) {
    if (TScreen* screen = Find(id)) {
      HideScreen(screen);
      return;
    }
    engine::Debug::LogError("[AUILayerController] Could not hide Screen ID " +
                            Lumo::UI::ToString(id) + " as it is not registered to this layer!");
  }

  bool IsScreenRegistered(ScreenId id) const { return FindEntry(id) != nullptr; }

  // The registered screen for id, or null (also once that screen is gone).
  TScreen* Find(ScreenId id) const {
    const Entry* entry = FindEntry(id);
    return entry ? entry->Get() : nullptr;
  }
  // The live registered screens, in registration order.
  std::vector<TScreen*> Screens() const {
    std::vector<TScreen*> out;
    for (const auto& entry : registeredScreens)
      if (TScreen* screen = entry.Get()) out.push_back(screen);
    return out;
  }

 protected:
  virtual void ProcessScreenRegister(ScreenId id, TScreen* controller) {
    controller->SetScreenId(id);
    Entry entry{id, controller, engine::Ref<engine::Component>(&controller->ScreenComponent()), 0};
    entry.destroyedListener = controller->ScreenDestroyed().AddListener(
        [self = engine::Ref<engine::Component>(this), this](IUIScreenController* screen) {
          if (self) OnScreenDestroyed(screen);
        });
    registeredScreens.push_back(std::move(entry));
  }

  virtual void ProcessScreenUnregister(ScreenId id, TScreen* /*controller*/) {
    auto it = std::find_if(registeredScreens.begin(), registeredScreens.end(),
                           [id](const Entry& e) { return e.id == id; });
    if (it == registeredScreens.end()) return;
    if (TScreen* screen = it->Get())
      screen->ScreenDestroyed().RemoveListener(it->destroyedListener);
    registeredScreens.erase(it);
  }

  // A layer that goes away first lets go of its screens' notifications.
  void OnDestroy() override {
    for (const auto& entry : registeredScreens)
      if (TScreen* screen = entry.Get())
        screen->ScreenDestroyed().RemoveListener(entry.destroyedListener);
    registeredScreens.clear();
  }

 private:
  struct Entry {
    ScreenId id;
    TScreen* screen;
    engine::Ref<engine::Component> alive;
    int destroyedListener;
    TScreen* Get() const { return alive ? screen : nullptr; }
  };

  const Entry* FindEntry(ScreenId id) const {
    for (const auto& entry : registeredScreens)
      if (entry.id == id) return &entry;
    return nullptr;
  }

  void OnScreenDestroyed(IUIScreenController* screen) {
    const ScreenId id = screen->GetScreenId();
    const Entry* entry = FindEntry(id);
    if (entry && entry->screen == dynamic_cast<TScreen*>(screen))
      UnregisterScreen(id, entry->screen);
  }

  std::vector<Entry> registeredScreens;
};

}  // namespace Lumo::UI
