#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "journal/localization/translations.h"

namespace Game::Model::Metadata {
class LocalizationDataAsset;
}
namespace Lumo::UI {
class UIFrame;
}

// What the screens say back to the user: a short toast after a change or a refusal, and the
// localised texts with values filled in.
namespace Game::UI {

// `_pattern` with "{0}", "{1}" … replaced by the values in order; a placeholder without a value
// stays as written.
std::string FillIn(std::string_view _pattern, std::initializer_list<std::string_view> _values);

// Shows the frame's toast with `_message`; nothing without a frame or a registered toast, or for
// an empty message.
void ShowToast(Lumo::UI::UIFrame* _frame, const std::string& _message);
// The same with the text of `_key` in the current language.
void ShowToast(Lumo::UI::UIFrame* _frame, Game::Model::Metadata::LocalizationDataAsset* _texts,
               Game::Model::Metadata::LocalizationKey _key);

}  // namespace Game::UI
