/*
 * Turns an arrow key into a focus move. OnChildKey maps the key to a unit direction, Nearest walks
 * the active subtree and scores focusable widgets by their world rectangles, and the winner gets
 * the focus through the current CanvasSystem. When nothing moves the key is reported as unhandled,
 * so handlers further up the parents can still take it.
 */
#include "platform/ui/arrow_navigation.h"

#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"

namespace engine::ui {

Component* ArrowNavigation::Nearest(GameObject* _root, Component* _from, int _dx, int _dy) {
  if (!_root || !_from) return nullptr;
  const Rect here = _from->gameObject()->rect().WorldRect();
  const Vector2 centre = here.center();
  Component* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  std::function<void(GameObject*)> visit = [&](GameObject* _o) {
    if (!_o->activeInHierarchy()) return;
    for (const auto& c : _o->components()) {
      auto* handler = dynamic_cast<PointerHandler*>(c.get());
      if (!handler || c.get() == _from || !c->enabled() || !handler->WantsFocus() ||
          !CanvasGroup::GroupsAllowInteraction(_o))
        continue;
      const Rect r = _o->rect().WorldRect();
      const Vector2 d = r.center() - centre;
      // Along the arrow, and how far off its line.
      const float along = d.x * static_cast<float>(_dx) + d.y * static_cast<float>(_dy);
      const float across = std::abs(_dx != 0 ? d.y : d.x);
      // Drops widgets behind or level with the current one; the centre must lie at least one unit
      // ahead.
      if (along < 1) continue;
      // Left and right stay on the row; up and down prefer the same column and otherwise go to
      // the nearest widget of the next row (a short last row).
      const bool inLine = _dx != 0 ? r.y < here.yMax() && r.yMax() > here.y
                                   : r.x < here.xMax() && r.xMax() > here.x;
      if (_dx != 0 && !inLine) continue;
      // Lowest wins. Going down, a widget 100 below in the same column scores 100; one 60 below,
      // 50 aside and outside the column scores 1000000 + 60 + 100, so it loses despite being
      // closer.
      const float score = (inLine ? 0 : 1e6f) + along + 2 * across;
      // Strict comparison: on a tie the widget found first stays.
      if (score < bestScore) {
        bestScore = score;
        best = c.get();
      }
    }
    for (size_t i = 0; i < _o->childCount(); ++i) visit(_o->GetChild(i));
  };
  visit(_root);
  return best;
}

bool ArrowNavigation::OnChildKey(Component* _focused, const KeyEventData& _key) {
  int dx = 0, dy = 0;
  switch (_key.key) {
    case Key::Left:
      dx = -1;
      break;
    case Key::Right:
      dx = 1;
      break;
    case Key::Up:
      dy = -1;
      break;
    case Key::Down:
      dy = 1;
      break;
    default:
      return false;
  }
  Component* next = Nearest(gameObject(), _focused, dx, dy);
  CanvasSystem* system = CanvasSystem::Current();
  if (!next || !system) return false;
  system->SetFocus(next);
  return true;
}

}  // namespace engine::ui
