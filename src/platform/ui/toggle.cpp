/*
 * Flips a switch and keeps the toggles of a group exclusive. Every change asked of a toggle runs
 * through Toggle::Set, which checks the group's rule, stores the state, shows or hides the check
 * graphic, has the group turn the others off and only then raises its own event. The group holds
 * its toggles by Ref and drops the empty ones as it goes.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

namespace engine::ui {

void Toggle::SetIsOn(bool _value) {
  Set(_value, true);
}
void Toggle::SetIsOnWithoutNotify(bool _value) {
  Set(_value, false);
}

void Toggle::Set(bool _value, bool _notify) {
  if (isOn_ == _value) return;
  ToggleGroup* g = group_.get();
  // The last toggle on in a group that must keep one stays on.
  if (!_value && g && !g->allowSwitchOff() && g->isActiveAndEnabled()) {
    const auto on = g->ActiveToggles();
    // Refuses only when this is the single active toggle on; a toggle that is itself inactive is
    // not in the list and may go off.
    if (on.size() == 1 && on.front() == this) return;
  }
  isOn_ = _value;
  ShowGraphic();
  // The others go off first: with A on, turning B on raises A's event with false before B's with
  // true.
  if (_value && g && g->isActiveAndEnabled()) g->NotifyToggleOn(this, _notify);
  if (_notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* _group) {
  if (group_.get() == _group) return;
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = _group;
  if (_group) {
    _group->RegisterToggle(this);
    // A toggle that joins while on wins over the one already on in the group.
    if (isOn_) _group->NotifyToggleOn(this);
  }
}

void Toggle::SetGraphic(Graphic* _graphic) {
  graphic_ = _graphic;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  // Hidden by fading, so the graphic's object stays active.
  if (Graphic* g = graphic_.get()) g->SetFadeAlpha(isOn_ ? 1 : 0);
  Graphic::SetDirty();
}

void Toggle::Press() {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

bool Toggle::OnKey(const KeyEventData& _key) {
  // Key repeats are ignored, or holding the key down would flip the toggle again and again.
  if (_key.repeat || (_key.key != Key::Space && _key.key != Key::Enter)) return false;
  Press();
  return true;
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

// ---- ToggleGroup ----

void ToggleGroup::Prune() {
  std::erase_if(toggles_, [](const Ref<Toggle>& _t) { return !_t; });
}

void ToggleGroup::RegisterToggle(Toggle* _toggle) {
  Prune();
  if (std::find(toggles_.begin(), toggles_.end(), _toggle) == toggles_.end())
    toggles_.push_back(_toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* _toggle) {
  std::erase_if(toggles_, [_toggle](const Ref<Toggle>& _t) { return !_t || _t.get() == _toggle; });
}

bool ToggleGroup::AnyTogglesOn() const {
  return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const auto& ref : toggles_)
    if (Toggle* t = ref.get(); t && t->isOn() && t->isActiveAndEnabled()) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* _toggle, bool _sendCallback) {
  Prune();
  // Works on a copy, because a listener may add or remove toggles during the loop.
  const auto snapshot = toggles_;
  for (const auto& ref : snapshot) {
    Toggle* t = ref.get();
    if (!t || t == _toggle || !t->isOn()) continue;
    // Written directly, past Set and its rule that the last toggle on stays on.
    t->isOn_ = false;
    t->ShowGraphic();
    if (_sendCallback) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool _sendCallback) {
  const bool keep = allowSwitchOff_;
  // Lifted for the loop, as the last toggle on would otherwise refuse to go off; the group's own
  // setting is put back at the end.
  allowSwitchOff_ = true;
  const auto snapshot = toggles_;
  for (const auto& ref : snapshot)
    if (Toggle* t = ref.get()) t->Set(false, _sendCallback);
  allowSwitchOff_ = keep;
}

void ToggleGroup::Start() {
  // A group that must keep one on starts with its first toggle on when none is.
  if (allowSwitchOff_ || AnyTogglesOn()) return;
  Prune();
  for (const auto& ref : toggles_)
    if (Toggle* t = ref.get(); t && t->isActiveAndEnabled()) {
      t->SetIsOn(true);
      break;
    }
}

}  // namespace engine::ui
