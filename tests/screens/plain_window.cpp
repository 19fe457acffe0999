/*
 * Builds a bare window from a name and a title: a stretched panel with a column that holds the
 * header. The builder adds the PlainWindow component first, so that the back button's listener can
 * capture it and close the window.
 */
#include "plain_window.h"

#include "screens/shared/layout_kit.h"
#include "screens/shared/theme.h"

namespace screentest {

namespace T = Game::UI::Theme;
namespace Kit = Game::UI::Kit;

engine::Prefab PlainWindowTemplate(
    const std::string& _name, Game::Model::Metadata::LocalizationKey _title,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _texts) {
  // The lambda holds its own share of the texts, so they stay alive for as long as the prefab
  // does.
  return engine::Prefab{
      _name, [_title, texts = std::move(_texts)](engine::GameObject& _root) {
        _root.rect().Stretch();
        auto* window = _root.AddComponent<PlainWindow>();
        Kit::Panel(&_root, T::BACKGROUND);
        Kit::Column(&_root, 0, {0, T::SCREEN_MARGIN, 0, 0}, engine::TextAnchor::UpperCenter);
        const Kit::Header header = Kit::WindowHeader(&_root, "BackButton");
        header.back->onClick.AddListener(window, [window] { window->Back(); });
        Kit::Localize(header.title, _title, texts);
      }};
}

}  // namespace screentest
