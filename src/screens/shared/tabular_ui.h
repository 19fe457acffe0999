#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/event.h"
#include "platform/ui/toggle.h"

namespace Game::Common {

// Raised with the index of the tab shown.
using TabEvent = engine::ui::Event<int>;

// Tab heads (toggles) that each show one panel.
class TabularUI : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ui::Toggle>> tabs;
  std::vector<engine::Ref<engine::GameObject>> tabPanels;
  int defaultTab = 0;
  TabEvent onClick;

  void ShowDefaultTab();
  void TabClicked(engine::ui::Toggle* _toggle);
  void ShowContentOfIndex(int _index);

  // Binds every tab head's change to TabClicked.
  void BindTabs();

 protected:
  void OnEnable() override { ShowDefaultTab(); }
};

}  // namespace Game::Common
