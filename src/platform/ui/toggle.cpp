#include "platform/ui/toggle.h"

#include <algorithm>

namespace engine::ui {

void Toggle::SetIsOn(bool value) {
  Set(value, true);
}
void Toggle::SetIsOnWithoutNotify(bool value) {
  Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* g = group_.get();
  // The last toggle on in a group that must keep one stays on.
  if (!value && g && !g->allowSwitchOff() && g->isActiveAndEnabled()) {
    const auto on = g->ActiveToggles();
    if (on.size() == 1 && on.front() == this) return;
  }
  isOn_ = value;
  ShowGraphic();
  if (value && g && g->isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (group_.get() == group) return;
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = group;
  if (group) {
    group->RegisterToggle(this);
    if (isOn_) group->NotifyToggleOn(this);
  }
}

void Toggle::SetGraphic(Graphic* graphic) {
  graphic_ = graphic;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.get()) g->SetFadeAlpha(isOn_ ? 1 : 0);
  Graphic::SetDirty();
}

void Toggle::Press() {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

bool Toggle::OnKey(const KeyEventData& key) {
  if (key.repeat || (key.key != Key::Space && key.key != Key::Enter)) return false;
  Press();
  return true;
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

// ---- ToggleGroup ----

void ToggleGroup::Prune() {
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  Prune();
  if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end())
    toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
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

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  Prune();
  const auto snapshot = toggles_;
  for (const auto& ref : snapshot) {
    Toggle* t = ref.get();
    if (!t || t == toggle || !t->isOn()) continue;
    t->isOn_ = false;
    t->ShowGraphic();
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool keep = allowSwitchOff_;
  allowSwitchOff_ = true;
  const auto snapshot = toggles_;
  for (const auto& ref : snapshot)
    if (Toggle* t = ref.get()) t->Set(false, sendCallback);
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
