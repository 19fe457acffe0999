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
  return animIn.get();
}
void AUIScreenControllerBase::SetAnimIn(ATransitionComponent* transition) {
  animIn = transition;
}
ATransitionComponent* AUIScreenControllerBase::AnimOut() const {
  return animOut.get();
}
void AUIScreenControllerBase::SetAnimOut(ATransitionComponent* transition) {
  animOut = transition;
}
UIFrame* AUIScreenControllerBase::Frame() const {
  return frame.get();
}
void AUIScreenControllerBase::SetFrame(UIFrame* value) {
  frame = value;
}

void AUIScreenControllerBase::Awake() {
  AddListeners();
}

void AUIScreenControllerBase::OnDestroy() {
  if (screenDestroyed.listenerCount() > 0) screenDestroyed.Invoke(this);
  inTransitionFinished.RemoveAllListeners();
  outTransitionFinished.RemoveAllListeners();
  closeRequest.RemoveAllListeners();
  screenDestroyed.RemoveAllListeners();
  RemoveListeners();
}

void AUIScreenControllerBase::ReportWrongProperties(const IScreenProperties& props,
                                                    const std::string& expected) {
  engine::Debug::LogError("Properties passed have wrong type! (" +
                          engine::DemangledTypeName(typeid(props)) + " instead of " + expected +
                          ")");
}

void AUIScreenControllerBase::ShowStored() {
  HierarchyFixOnShow();
  if (!gameObject()->activeSelf()) {
    Animate(
        animIn.get(),
        [self = engine::Ref<AUIScreenControllerBase>(this)] {
          if (self) self->OnTransitionInFinished();
        },
        true);
  } else if (inTransitionFinished.listenerCount() > 0) {
    // Already shown: nothing to animate, and the visible flag stays as it is.
    inTransitionFinished.Invoke(this);
  }
  OnPropertiesSet();
}

void AUIScreenControllerBase::Hide(bool animate) {
  Animate(
      animate ? animOut.get() : nullptr,
      [self = engine::Ref<AUIScreenControllerBase>(this)] {
        if (self) self->OnTransitionOutFinished();
      },
      false);
  WhileHiding();
}

void AUIScreenControllerBase::Animate(ATransitionComponent* transition,
                                      std::function<void()> whenDone, bool visible) {
  if (transition) {
    if (visible && !gameObject()->activeSelf()) gameObject()->SetActive(true);
    transition->Animate(gameObject(), std::move(whenDone));
  } else {
    gameObject()->SetActive(visible);
    whenDone();
  }
}

void AUIScreenControllerBase::OnTransitionInFinished() {
  isVisible = true;
  if (inTransitionFinished.listenerCount() > 0) inTransitionFinished.Invoke(this);
}

void AUIScreenControllerBase::OnTransitionOutFinished() {
  isVisible = false;
  gameObject()->SetActive(false);
  if (outTransitionFinished.listenerCount() > 0) outTransitionFinished.Invoke(this);
}

}  // namespace Lumo::UI
