/*
 * Brings a newly focused widget inside a ScrollRect into view. Enabling resets the scroll position
 * to 0, the top; Update then compares the canvas system's focus with shown_ and moves the position
 * when it changes.
 */
#include "screens/shared/scroll_to_focus.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/scroll_rect.h"

namespace Game::UI {

void ScrollToFocus::OnEnable() {
  if (auto* scroll = GetComponent<engine::ui::ScrollRect>())
    scroll->SetVerticalNormalizedPosition(0);
  SetWantsUpdate(true);
}

void ScrollToFocus::Update() {
  auto* system = engine::ui::CanvasSystem::Current();
  const engine::Component* focused = system ? system->focused() : nullptr;
  // Only a change of focus scrolls, so the wheel and drags stay free afterwards.
  if (shown_ == focused) return;
  // Remembered before the checks below, so a focus outside the content is not examined again on
  // every update.
  shown_ = focused;
  auto* scroll = GetComponent<engine::ui::ScrollRect>();
  engine::GameObject* content = scroll ? scroll->content() : nullptr;
  if (!focused || !content || !focused->gameObject()->IsChildOf(content)) return;

  const engine::Rect view = gameObject()->rect().WorldRect();
  const engine::Rect target = focused->gameObject()->rect().WorldRect();
  const float overflow = content->rect().WorldRect().height - view.height;
  if (overflow <= 0) return;
  // With a view from 0 to 400 and margin 10, a target from 50 to 550 gives min(160, 40) = 40,
  // which keeps its top visible.
  float shift = 0;
  if (target.y < view.y)
    shift = target.y - view.y - margin;
  else if (target.yMax() > view.yMax())
    shift = std::min(target.yMax() - view.yMax() + margin, target.y - view.y - margin);
  if (shift == 0) return;
  const float now = scroll->verticalNormalizedPosition();
  scroll->SetVerticalNormalizedPosition(std::clamp(now + shift / overflow, 0.0f, 1.0f));
}

}  // namespace Game::UI
