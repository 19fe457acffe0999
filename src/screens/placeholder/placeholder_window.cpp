/*
 * Builds a simple window from layout calls: a header with a back button, then a card of topic
 * lines and an action button when these are given. PlaceholderTemplate returns a prefab holding a
 * build function, and that function fills the root object when the prefab is used. The title,
 * topics and action label get their text through Localize, and both buttons work through the
 * PlaceholderWindow added to the root.
 */
#include "screens/placeholder/placeholder_window.h"

#include "journal/localization/localize_component.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Model::Metadata::LocalizationKey;

namespace {

using Kit::Localize;

}  // namespace

engine::Prefab PlaceholderTemplate(
    const std::string& _name, LocalizationKey _title,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization,
    std::vector<LocalizationKey> _topics, std::optional<PlaceholderAction> _action) {
  // The build function runs after this call has returned, so it owns the table, topics and action
  // by value; references to the parameters would dangle.
  return engine::Prefab{
      _name, [_title, table = std::move(_localization), topics = std::move(_topics),
              action = std::move(_action)](engine::GameObject& _root) {
        _root.rect().Stretch();
        auto* window = _root.AddComponent<PlaceholderWindow>();
        Kit::Panel(&_root, T::BACKGROUND);

        // Top to bottom: the header, what the area will hold, and its action.
        Kit::Column(&_root, 0, {0, T::SCREEN_MARGIN, 0, 0}, engine::TextAnchor::UpperCenter);
        const Kit::Header header = Kit::WindowHeader(&_root, "BackButton");
        header.back->onClick.AddListener(window, [window] { window->Back(); });
        Localize(header.title, _title, table);
        Kit::Gap(&_root, T::SPACE_L);

        // One line per topic, a dot before each.
        if (!topics.empty()) {
          constexpr float LINE = 96;
          constexpr float DOT = 20;
          auto* card = Kit::Item(&_root, "Card", {T::CONTENT_WIDTH, 0});
          Kit::Card(card);
          // The card starts at height 0 and grows with its lines: three topics need 3 x 96 = 288,
          // plus the padding above and below.
          Kit::Column(card, 0, {T::CARD_PADDING, T::CARD_PADDING, T::CARD_PADDING, T::CARD_PADDING})
              ->fitHeight = true;
          int index = 0;
          for (LocalizationKey topic : topics) {
            const std::string number = std::to_string(index++);
            auto* line = Kit::Item(card, "Line" + number, {Kit::FILL, LINE});
            Kit::Row(line, T::SPACE_S);
            auto* dot = Kit::Item(line, "Dot", {DOT, DOT});
            Kit::Panel(dot, T::ACCENT, DOT / 2)->SetRaycastTarget(false);
            auto* text = Kit::Item(line, "Topic", {Kit::FILL, Kit::FILL});
            auto style = Kit::Body();
            // A line has a fixed height, so a long translation is cut with an ellipsis instead of
            // running on to a second row.
            style.wrap = false;
            auto* label = Kit::Label(text, "", style);
            label->SetEllipsis(true);
            label->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
            Localize(label, topic, table);
          }
          Kit::Gap(&_root, T::SPACE_XL);
        }

        if (action) {
          auto* object =
              Kit::Item(&_root, "ActionButton", {T::CONTENT_WIDTH, T::MENU_BUTTON_HEIGHT});
          auto* button = Kit::Button(object, Kit::ButtonKind::Primary, "");
          Kit::ButtonLabel(button)->SetFontSize(T::TEXT_SECTION);
          Localize(Kit::ButtonLabel(button), action->label, table);
          // The listener keeps its own copy of run. An empty run still gives a visible button,
          // which then does nothing.
          button->onClick.AddListener(window, [window, run = action->run] {
            if (run) run(*window);
          });
        }
      }};
}

}  // namespace Game::UI
