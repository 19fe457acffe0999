/*
 * Fills values into localised texts and prepares the properties of toasts and of popups that ask
 * before something is destroyed.
 */
#include "screens/shared/feedback.h"

#include <memory>

#include "journal/localization/localization_data_asset.h"
#include "screens/shared/theme.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/messages/popup_message.h"
#include "uiframe/messages/toast_message_controller.h"

namespace Game::UI {

std::string FillIn(std::string_view _pattern, std::initializer_list<std::string_view> _values) {
  std::string text;
  text.reserve(_pattern.size());
  for (std::size_t i = 0; i < _pattern.size(); ++i) {
    // Values have one digit: the texts never need more than a few.
    if (_pattern[i] == '{' && i + 2 < _pattern.size() && _pattern[i + 2] == '}' &&
        _pattern[i + 1] >= '0' && _pattern[i + 1] <= '9') {
      // "{0}/{1}" with 480 and 500 gives "480/500"; a "{2}" beside them has no value and is copied
      // character by character. The two skipped here and the loop's own step pass the
      // placeholder's three characters. A value is not scanned again, so a "{1}" inside it stays
      // text.
      const auto index = static_cast<std::size_t>(_pattern[i + 1] - '0');
      if (index < _values.size()) {
        text += *(_values.begin() + index);
        i += 2;
        continue;
      }
    }
    text += _pattern[i];
  }
  return text;
}

std::shared_ptr<Lumo::UI::PopupMessageProperties> DestructiveQuestion(
    std::string _header, std::string _content, std::string _yes, std::string _no,
    std::function<void()> _onYes) {
  // The last argument, the action for no, is null: declining runs nothing.
  auto props = std::make_shared<Lumo::UI::PopupMessageProperties>(
      std::move(_header), std::move(_content), std::move(_yes), std::move(_no), std::move(_onYes),
      nullptr);
  props->OkButtonColor = Theme::DANGER;
  return props;
}

void ShowToast(Lumo::UI::UIFrame* _frame, const std::string& _message) {
  // An unregistered toast is checked for here, before ShowPanel is asked for it.
  if (!_frame || _message.empty() || !_frame->IsScreenRegistered(Lumo::UI::ScreenId::Toast)) return;
  _frame->ShowPanel(Lumo::UI::ScreenId::Toast,
                    std::make_shared<Lumo::UI::ToastMessageProperties>(_message));
}

void ShowToast(Lumo::UI::UIFrame* _frame, Game::Model::Metadata::LocalizationDataAsset* _texts,
               Game::Model::Metadata::LocalizationKey _key) {
  if (_texts) ShowToast(_frame, _texts->GetLocalizedText(_key));
}

}  // namespace Game::UI
