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
  void SetAnimIn(ATransitionComponent* _transition);
  ATransitionComponent* AnimOut() const;
  void SetAnimOut(ATransitionComponent* _transition);

  ScreenId GetScreenId() const override { return screenId_; }
  void SetScreenId(ScreenId _id) override { screenId_ = _id; }
  bool IsVisible() const override { return isVisible_; }
  UIFrame* Frame() const override;
  void SetFrame(UIFrame* _value) override;

  void Hide(bool _animate) override;

  ScreenEvent& InTransitionFinished() override { return inTransitionFinished_; }
  ScreenEvent& OutTransitionFinished() override { return outTransitionFinished_; }
  ScreenEvent& CloseRequest() override { return closeRequest_; }
  ScreenEvent& ScreenDestroyed() override { return screenDestroyed_; }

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
  static void ReportWrongProperties(const IScreenProperties& _props, const std::string& _expected);

 private:
  void Animate(ATransitionComponent* _transition, std::function<void()> _whenDone, bool _visible);
  void OnTransitionInFinished();
  void OnTransitionOutFinished();

  engine::Ref<ATransitionComponent> animIn_;
  engine::Ref<ATransitionComponent> animOut_;
  ScreenId screenId_ = NO_SCREEN;
  ScreenEvent inTransitionFinished_;
  ScreenEvent outTransitionFinished_;
  ScreenEvent closeRequest_;
  ScreenEvent screenDestroyed_;
  bool isVisible_ = false;
  engine::Ref<UIFrame> frame_;
};

// A screen shown with properties of type TProps. A template's starting properties are the ones
// it holds when it is built.
template <class TProps>
class AUIScreenController : public AUIScreenControllerBase {
  static_assert(std::is_base_of_v<IScreenProperties, TProps>);

 public:
  void Show(std::shared_ptr<IScreenProperties> _props) override {
    std::shared_ptr<TProps> typed;
    if (_props) {
      typed = std::dynamic_pointer_cast<TProps>(_props);
      if (!typed) {
        ReportWrongProperties(*_props, engine::TypeName<TProps>());
        return;
      }
      SetProperties(typed);
    }
    ShowStored();
  }

  bool AcceptsProperties(const IScreenProperties* _props) const override {
    return !_props || dynamic_cast<const TProps*>(_props) != nullptr;
  }

  // The template's starting properties (set while building it).
  void SetStartingProperties(std::shared_ptr<TProps> _props) { properties_ = std::move(_props); }

 protected:
  const std::shared_ptr<TProps>& Properties() const { return properties_; }
  virtual void SetProperties(std::shared_ptr<TProps> _props) { properties_ = std::move(_props); }

 private:
  std::shared_ptr<TProps> properties_ = std::make_shared<TProps>();
};

}  // namespace Lumo::UI
