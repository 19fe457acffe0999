#pragma once

#include <vector>

#include "platform/ui/event.h"
#include "platform/ui/selectable.h"

namespace engine::ui {

class ToggleGroup;

// An on/off switch. A tap flips it; `onValueChanged` reports the new state. In a group, turning one
// on turns the others off. The check graphic is shown while on.
class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool _value);
  void SetIsOnWithoutNotify(bool _value);

  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* _group);
  Graphic* graphic() const { return graphic_.get(); }
  void SetGraphic(Graphic* _graphic);

  // What a tap does.
  void Press();

  void OnPointerClick(PointerEventData&) override { Press(); }
  bool OnKey(const KeyEventData& _key) override;

 protected:
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool _value, bool _notify);
  void ShowGraphic();

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
  Ref<Graphic> graphic_;
};

// Keeps at most one of its toggles on. Without `allowSwitchOff` one always stays on: tapping the
// toggle that is on leaves it on. Only toggles whose group is set to it take part.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool _value) { allowSwitchOff_ = _value; }

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool _sendCallback = true);
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

  void RegisterToggle(Toggle* _toggle);
  void UnregisterToggle(Toggle* _toggle);
  // Turns every other toggle off (called when `toggle` turns on).
  void NotifyToggleOn(Toggle* _toggle, bool _sendCallback = true);

 protected:
  void Start() override;

 private:
  void Prune();
  std::vector<Ref<Toggle>> toggles_;
  bool allowSwitchOff_ = false;
};

}  // namespace engine::ui
