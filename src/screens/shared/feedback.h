#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "journal/localization/translations.h"

namespace Game::Model::Metadata {
class LocalizationDataAsset;
}
namespace Lumo::UI {
class UIFrame;
class PopupMessageProperties;
}  // namespace Lumo::UI

// What the screens say back to the user: a short toast after a change or a refusal, and the
// localised texts with values filled in.
namespace Game::UI {

// `_pattern` with "{0}", "{1}" … replaced by the values in order; a placeholder without a value
// stays as written.
std::string FillIn(std::string_view _pattern, std::initializer_list<std::string_view> _values);

// The popup of a question whose yes destroys something (a profile with its days, say): its yes
// button wears the warning colour, so it never reads as the usual way on.
std::shared_ptr<Lumo::UI::PopupMessageProperties> DestructiveQuestion(std::string _header,
                                                                      std::string _content,
                                                                      std::string _yes,
                                                                      std::string _no,
                                                                      std::function<void()> _onYes);

// Shows the frame's toast with `_message`; nothing without a frame or a registered toast, or for
// an empty message.
void ShowToast(Lumo::UI::UIFrame* _frame, const std::string& _message);
// The same with the text of `_key` in the current language.
void ShowToast(Lumo::UI::UIFrame* _frame, Game::Model::Metadata::LocalizationDataAsset* _texts,
               Game::Model::Metadata::LocalizationKey _key);

}  // namespace Game::UI
