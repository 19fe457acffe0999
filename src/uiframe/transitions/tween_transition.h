#pragma once

#include <functional>

#include "platform/core/object.h"
#include "platform/tween/ease.h"
#include "uiframe/transitions/transition_component.h"

namespace engine::ui {
class CanvasGroup;
}

namespace Lumo::UI {

// A transition made of tweens. Its movement runs on unscaled time, so a paused game still
// animates its screens; an optional fade runs on scaled time.
class TweenTransition : public ATransitionComponent {
 public:
  void Animate(engine::GameObject* _target, std::function<void()> _callWhenFinished) override;

 protected:
  virtual void AnimateRoutine(engine::GameObject* _target,
                              std::function<void()> _callWhenFinished) = 0;

  // Remembers how to put the target back in its resting state should this component be switched
  // off before its tweens end (the screen hidden without animation): the tweens are then killed
  // and the finish action is dropped, so a show that was cut short never ends later.
  void BeginRun(engine::GameObject* _target, engine::ui::CanvasGroup* _group,
                std::function<void()> _restore);
  // Called first by the finish action of a run that ends normally.
  void EndRun();
  void OnDisable() override;

  // Whether a tween player runs; without one a transition jumps to its end.
  static bool CanTween();
  // Gets or adds the target's alpha group, sets it to the start alpha and fades it to the end
  // over `seconds` of scaled time.
  static engine::ui::CanvasGroup* StartFade(engine::GameObject* _target, bool _out, float _seconds);

 private:
  bool running_ = false;
  engine::Ref<engine::GameObject> runTarget_;
  engine::Ref<engine::ui::CanvasGroup> runGroup_;
  std::function<void()> runRestore_;
};

}  // namespace Lumo::UI
