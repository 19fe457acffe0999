/*
 * Shows and hides a screen's object, with or without a transition, and tells listeners when that
 * is done. ShowStored and Hide both go through Animate, whose callback ends in
 * OnTransitionInFinished or OnTransitionOutFinished. isVisible_ is set there, so it can lag behind
 * the object's active state while a transition runs.
 */
#include "uiframe/controllers/ui_screen_controller.h"

#include <typeinfo>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/transitions/transition_component.h"

namespace Lumo::UI {

engine::GameObject* IUIScreenController::ScreenObject() {
  return ScreenComponent().gameObject();
}

ATransitionComponent* AUIScreenControllerBase::AnimIn() const {
  return animIn_.get();
}
void AUIScreenControllerBase::SetAnimIn(ATransitionComponent* _transition) {
  animIn_ = _transition;
}
ATransitionComponent* AUIScreenControllerBase::AnimOut() const {
  return animOut_.get();
}
void AUIScreenControllerBase::SetAnimOut(ATransitionComponent* _transition) {
  animOut_ = _transition;
}
UIFrame* AUIScreenControllerBase::Frame() const {
  return frame_.get();
}
void AUIScreenControllerBase::SetFrame(UIFrame* _value) {
  frame_ = _value;
}

void AUIScreenControllerBase::Awake() {
  AddListeners();
}

void AUIScreenControllerBase::OnDestroy() {
  // Must come before the lists are cleared, or nobody would hear of the destruction.
  if (screenDestroyed_.listenerCount() > 0) screenDestroyed_.Invoke(this);
  inTransitionFinished_.RemoveAllListeners();
  outTransitionFinished_.RemoveAllListeners();
  closeRequest_.RemoveAllListeners();
  screenDestroyed_.RemoveAllListeners();
  RemoveListeners();
}

void AUIScreenControllerBase::ReportWrongProperties(const IScreenProperties& _props,
                                                    const std::string& _expected) {
  // typeid on a reference to a polymorphic type names the actual class passed, not
  // IScreenProperties.
  engine::Debug::LogError("Properties passed have wrong type! (" +
                          engine::DemangledTypeName(typeid(_props)) + " instead of " + _expected +
                          ")");
}

void AUIScreenControllerBase::ShowStored() {
  HierarchyFixOnShow();
  if (!gameObject()->activeSelf()) {
    Animate(
        animIn_.get(),
        [self = engine::Ref<AUIScreenControllerBase>(this)] {
          if (self) self->OnTransitionInFinished();
        },
        true);
  } else if (inTransitionFinished_.listenerCount() > 0) {
    // Already shown: nothing to animate, and the visible flag stays as it is.
    inTransitionFinished_.Invoke(this);
  }
  // Without a transition the finished event has already been sent by this point.
  OnPropertiesSet();
}

void AUIScreenControllerBase::Hide(bool _animate) {
  Animate(
      _animate ? animOut_.get() : nullptr,
      [self = engine::Ref<AUIScreenControllerBase>(this)] {
        if (self) self->OnTransitionOutFinished();
      },
      false);
  WhileHiding();
}

void AUIScreenControllerBase::Animate(ATransitionComponent* _transition,
                                      std::function<void()> _whenDone, bool _visible) {
  if (_transition) {
    // The object has to be active before its transition starts. When hiding, it stays active until
    // OnTransitionOutFinished switches it off.
    if (_visible && !gameObject()->activeSelf()) gameObject()->SetActive(true);
    _transition->Animate(gameObject(), std::move(_whenDone));
  } else {
    gameObject()->SetActive(_visible);
    // Runs within the call, so Hide without animation has finished before WhileHiding.
    _whenDone();
  }
}

void AUIScreenControllerBase::OnTransitionInFinished() {
  // Set before the event, so listeners asking IsVisible get the new state.
  isVisible_ = true;
  if (inTransitionFinished_.listenerCount() > 0) inTransitionFinished_.Invoke(this);
}

void AUIScreenControllerBase::OnTransitionOutFinished() {
  isVisible_ = false;
  gameObject()->SetActive(false);
  if (outTransitionFinished_.listenerCount() > 0) outTransitionFinished_.Invoke(this);
}

}  // namespace Lumo::UI
