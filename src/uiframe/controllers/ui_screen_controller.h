#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "uiframe/controllers/screen_controller.h"

namespace Lumo::UI {

class ATransitionComponent;

// The life every screen shares, independent of its properties type: transitions, visibility, the
// four notifications and the frame it belongs to.
class AUIScreenControllerBase : public engine::Component, public virtual IUIScreenController {
 public:
  // The transitions used when showing and hiding (none: the change is immediate).
  ATransitionComponent* AnimIn() const;
  void SetAnimIn(ATransitionComponent* transition);
  ATransitionComponent* AnimOut() const;
  void SetAnimOut(ATransitionComponent* transition);

  ScreenId GetScreenId() const override { return screenId; }
  void SetScreenId(ScreenId id) override { screenId = id; }
  bool IsVisible() const override { return isVisible; }
  UIFrame* Frame() const override;
  void SetFrame(UIFrame* value) override;

  void Hide(bool animate) override;

  ScreenEvent& InTransitionFinished() override { return inTransitionFinished; }
  ScreenEvent& OutTransitionFinished() override { return outTransitionFinished; }
  ScreenEvent& CloseRequest() override { return closeRequest; }
  ScreenEvent& ScreenDestroyed() override { return screenDestroyed; }

  engine::Component& ScreenComponent() override { return *this; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  // Attach and detach the screen's own handlers, once per life.
  virtual void AddListeners() {}
  virtual void RemoveListeners() {}
  // Fill the widgets from the properties; runs on every show.
  virtual void OnPropertiesSet() {}
  // Undo what the screen did while shown; runs as the hide starts.
  virtual void WhileHiding() {}
  virtual void HierarchyFixOnShow() {}

  // Show, after the properties were checked and stored.
  void ShowStored();
  // "Properties passed have wrong type! (...)" on the error log.
  static void ReportWrongProperties(const IScreenProperties& props, const std::string& expected);

 private:
  void Animate(ATransitionComponent* transition, std::function<void()> whenDone, bool visible);
  void OnTransitionInFinished();
  void OnTransitionOutFinished();

  engine::Ref<ATransitionComponent> animIn;
  engine::Ref<ATransitionComponent> animOut;
  ScreenId screenId = NO_SCREEN;
  ScreenEvent inTransitionFinished;
  ScreenEvent outTransitionFinished;
  ScreenEvent closeRequest;
  ScreenEvent screenDestroyed;
  bool isVisible = false;
  engine::Ref<UIFrame> frame;
};

// A screen shown with properties of type TProps. A template's starting properties are the ones
// it holds when it is built.
template <class TProps>
class AUIScreenController : public AUIScreenControllerBase {
  static_assert(std::is_base_of_v<IScreenProperties, TProps>);

 public:
  void Show(std::shared_ptr<IScreenProperties> props) override {
    std::shared_ptr<TProps> typed;
    if (props) {
      typed = std::dynamic_pointer_cast<TProps>(props);
      if (!typed) {
        ReportWrongProperties(*props, engine::TypeName<TProps>());
        return;
      }
      SetProperties(typed);
    }
    ShowStored();
  }

  bool AcceptsProperties(const IScreenProperties* props) const override {
    return !props || dynamic_cast<const TProps*>(props) != nullptr;
  }

  // The template's starting properties (set while building it).
  void SetStartingProperties(std::shared_ptr<TProps> props) { properties = std::move(props); }

 protected:
  const std::shared_ptr<TProps>& Properties() const { return properties; }
  virtual void SetProperties(std::shared_ptr<TProps> props) { properties = std::move(props); }

 private:
  std::shared_ptr<TProps> properties = std::make_shared<TProps>();
};

}  // namespace Lumo::UI
