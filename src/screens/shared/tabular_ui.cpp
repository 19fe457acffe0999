/*
 * Keeps one panel visible for the chosen tab head and reports its index through onClick, both when
 * the component is enabled and when a bound toggle is switched on.
 */
#include "screens/shared/tabular_ui.h"

#include "common/game_logger.h"

namespace Game::Common {

using Lumo::Common::GameLogger;

void TabularUI::ShowDefaultTab() {
  if (tabs.size() < 2)
    GameLogger::LogError(this, "You don't need tabs, as you added tabs less than 2");
  if (tabPanels.size() < 2)
    GameLogger::LogError(this, "You don't need tab panels, as you added tab panels less than 2");
  // The heads are set silently, so TabClicked does not run; the panel and the event follow
  // explicitly below.
  if (!tabs.empty() && tabs[0]) tabs[0]->SetIsOnWithoutNotify(defaultTab == 0);
  if (tabs.size() > 1 && tabs[1]) tabs[1]->SetIsOnWithoutNotify(defaultTab == 1);
  ShowContentOfIndex(defaultTab);
  onClick.Invoke(defaultTab);
}

void TabularUI::TabClicked(engine::ui::Toggle* _toggle) {
  // A change of tab can also raise the event of the head being switched off; that one is ignored
  // here.
  if (!_toggle || !_toggle->isOn()) return;
  for (int index = static_cast<int>(tabs.size()) - 1; index >= 0; --index) {
    if (tabs[index] && tabs[index]->isOn()) {
      ShowContentOfIndex(index);
      onClick.Invoke(index);
    }
  }
}

// An index without a panel hides them all.
void TabularUI::ShowContentOfIndex(int _index) {
  for (int i = 0; i < static_cast<int>(tabPanels.size()); ++i)
    if (tabPanels[i]) tabPanels[i]->SetActive(i == _index);
}

void TabularUI::BindTabs() {
  for (auto& tab : tabs) {
    if (!tab) continue;
    // The toggle raising the event is alive while it does.
    engine::ui::Toggle* head = tab.get();
    tab->onValueChanged.AddListener(this, [this, head](bool) { TabClicked(head); });
  }
}

}  // namespace Game::Common
