/*
 * Fills the account window's labels in the chosen language and runs the connection check. OnEnable
 * reads the configured ping address afresh, and everything shown or checked afterwards uses that
 * one reading. A click either explains why the address is refused or starts a check, whose
 * callback restores the button and shows the answer. check_ is set while a check is under way and
 * must be cleared when it ends, or later clicks are ignored.
 */
#include "screens/account/account_window.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/format/format.h"
#include "platform/ui/layout_group.h"
#include "screens/shared/layout_kit.h"

namespace Game::UI {

using Game::Model::Metadata::LocalizationKey;
using Lumo::Common::Utilities::InternetCheck;
using Lumo::UI::ScreenId;

namespace {

// Sets a wrapped label's text and gives its layout element the height the lines need.
void SetFitted(engine::ui::Text* _label, const std::string& _text) {
  if (!_label) return;
  _label->SetText(_text);
  // The text has to be set before measuring. An empty text gets height 0, so the label takes up no
  // room in its card.
  if (auto* element = _label->GetComponent<engine::ui::LayoutElement>())
    element->preferredHeight = _text.empty() ? 0 : _label->PreferredSize().y;
}

struct Texts {
  const char* en;
  const char* zh;
};

// What is wrong with the address, said of connection.pingAddress; {0} is the address.
Texts Reason(engine::PingAddressProblem _problem) {
  using engine::PingAddressProblem;
  // Each phrase continues a sentence begun in RefusalText, so it starts with a verb and has no
  // full stop.
  switch (_problem) {
    case PingAddressProblem::Empty:
      return {"is empty", "为空"};
    case PingAddressProblem::TooLong:
      return {"is too long to be an address", "太长，不可能是一个地址"};
    case PingAddressProblem::Unspecified:
      return {"is {0}, which names no host", "是 {0}，不指向任何主机"};
    case PingAddressProblem::Broadcast:
      return {"is {0}, a broadcast address", "是 {0}，一个广播地址"};
    case PingAddressProblem::Multicast:
      return {"is {0}, a multicast address", "是 {0}，一个组播地址"};
    case PingAddressProblem::NotAHost:
    case PingAddressProblem::None:
      break;
  }
  // Reached for NotAHost, and also the fallback for None, so a caller gets a usable phrase for
  // every value.
  return {"is neither an IP address nor a host name", "既不是 IP 地址，也不是主机名"};
}

}  // namespace

bool AccountWindow::Chinese() const {
  if (!localizationDataAsset) return false;
  // The selection is loaded on each call so that a language changed since the last one is picked
  // up.
  localizationDataAsset->LoadLanguageSelection();
  return localizationDataAsset->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese;
}

std::string AccountWindow::RefusalText() const {
  const Texts reason = Reason(pingAddress_.problem);
  const std::string text =
      Chinese() ? std::string("未发送 ping：config.json 中的 connection.pingAddress ") + reason.zh +
                      "。请在那里填写一个会回应 ping 的主机。"
                : std::string("No ping is sent: connection.pingAddress in config.json ") +
                      reason.en + ". Name a host there that answers pings.";
  // Formatting comes after joining because {0} may sit inside the reason. For an empty address
  // there is no {0}, and the text simply reads "connection.pingAddress in config.json is empty."
  return engine::Format(text, pingAddress_.host);
}

std::string AccountWindow::Localized(LocalizationKey _key) const {
  if (!localizationDataAsset) return {};
  localizationDataAsset->LoadLanguageSelection();
  return localizationDataAsset->GetLocalizedText(_key);
}

void AccountWindow::OnEnable() {
  BaseWindow<>::OnEnable();
  // The address is the user's setting and may have changed since the window was last shown.
  pingAddress_ = engine::ReadPingAddress(Lumo::Common::Utilities::ConfiguredPingAddress());
  SetFitted(help.get(), Localized(LocalizationKey::Account_Help));
  SetFitted(pingNote.get(),
            pingAddress_.usable()
                ? engine::Format(Localized(LocalizationKey::Account_PingNote), pingAddress_.host)
                : RefusalText());
  SetFitted(noMessages.get(), Localized(LocalizationKey::Account_NoMessages));
  OnStatusChanged();
  // A check that was under way stopped with the window; its answer will not come.
  if (check_ || (connectionResult && connectionResult->text().empty())) {
    check_.reset();
    ShowResult("");
  }
  // A check cut short by closing the window never ran the callback that switches the button back
  // on, so it is done here.
  Kit::SetInteractable(checkButton.get(), true);
}

void AccountWindow::OnStatusChanged() {
  auto* panel = signIn.get();
  // A missing panel counts as having no messages.
  const bool none = !panel || panel->Messages().empty();
  if (auto* placeholder = noMessages.get()) placeholder->gameObject()->SetActive(none);
  // Setting the label's own text again changes no words; the call is made for the height, which is
  // measured anew.
  if (panel && panel->statusText) SetFitted(panel->statusText.get(), panel->statusText->text());
}

void AccountWindow::CheckConnectionClicked() {
  // One check at a time: a set check_ means an answer is still awaited.
  if (check_) return;
  if (!pingAddress_.usable()) {
    // Nothing would answer for such an address: no ping, and the user is told why.
    ShowResult(RefusalText());
    return;
  }
  Kit::SetInteractable(checkButton.get(), false);
  ShowResult(Localized(LocalizationKey::Account_Checking));
  engine::Ref<AccountWindow> self(this);
  // Set before the check starts: without a network it answers at once.
  auto pending = std::make_shared<bool>(true);
  check_ = InternetCheck::IsConnectedToInternet(
      this,
      [self, pending](bool _connected, std::string _detail) {
        *pending = false;
        // The answer may arrive after the window is gone, so the callback goes through the
        // reference and stops when it is null.
        AccountWindow* window = self.get();
        if (!window) return;
        window->check_.reset();
        Kit::SetInteractable(window->checkButton.get(), true);
        window->ShowResult(
            _connected
                ? engine::Format(window->Localized(LocalizationKey::Account_Connected), _detail)
                : engine::Format(window->Localized(LocalizationKey::Account_NotConnected),
                                 window->pingAddress_.host));
      },
      pingAddress_.host);
  // When the callback ran inside the call above, its reset came before check_ was assigned,
  // leaving a finished check stored. Clearing it here keeps the next click from being refused.
  if (!*pending) check_.reset();
}

void AccountWindow::ShowResult(const std::string& _text) {
  auto* label = connectionResult.get();
  if (!label) return;
  SetFitted(label, _text);
  // An empty result hides the whole object, so the column leaves no spacing for it.
  label->gameObject()->SetActive(!_text.empty());
}

engine::Routine AccountWindow::CloseCoroutine() {
  return CloseAtEndOfFrame(ScreenId::AccountUI);
}

}  // namespace Game::UI
