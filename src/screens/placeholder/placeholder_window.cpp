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
  return engine::Prefab{
      _name, [_title, table = std::move(_localization), topics = std::move(_topics),
              action = std::move(_action)](engine::GameObject& _root) {
        _root.rect().Stretch();
        auto* window = _root.AddComponent<PlaceholderWindow>();
        Kit::Panel(&_root, T::BACKGROUND);

        // Header: the way back and the title, placed as on the other windows.
        auto* backButton = Kit::BackButton(&_root, "BackButton",
                                           {T::SCREEN_MARGIN - T::SPACE_XS, T::SCREEN_MARGIN});
        backButton->onClick.AddListener(window, [window] { window->Back(); });

        auto* title =
            Kit::Box(&_root, "Title", {T::SCREEN_MARGIN + T::TOUCH_TARGET, T::SCREEN_MARGIN},
                     {T::CONTENT_WIDTH - T::TOUCH_TARGET, T::TOUCH_TARGET});
        Localize(Kit::Label(title, "", Kit::Title()), _title, table);

        // What the area will hold, one line per topic.
        float y = T::SCREEN_MARGIN + T::TOUCH_TARGET + T::SPACE_L;
        if (!topics.empty()) {
          constexpr float LINE = 96;
          const float height = 2 * T::CARD_PADDING + LINE * static_cast<float>(topics.size());
          auto* card = Kit::Box(&_root, "Card", {T::SCREEN_MARGIN, y}, {T::CONTENT_WIDTH, height});
          Kit::Card(card);
          float lineY = T::CARD_PADDING;
          int index = 0;
          for (LocalizationKey topic : topics) {
            auto* dot = Kit::Box(card, "Dot" + std::to_string(index),
                                 {T::CARD_PADDING, lineY + (LINE - 20) / 2}, {20, 20});
            Kit::Panel(dot, T::ACCENT, 10)->SetRaycastTarget(false);
            auto* line = Kit::Box(card, "Topic" + std::to_string(index++),
                                  {T::CARD_PADDING + 20 + T::SPACE_S, lineY},
                                  {T::CONTENT_WIDTH - 2 * T::CARD_PADDING - 20 - T::SPACE_S, LINE});
            auto style = Kit::Body();
            style.wrap = false;
            auto* label = Kit::Label(line, "", style);
            label->SetEllipsis(true);
            label->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
            Localize(label, topic, table);
            lineY += LINE;
          }
          y += height + T::SPACE_XL;
        }

        if (action) {
          auto* object = Kit::Box(&_root, "ActionButton", {T::SCREEN_MARGIN, y},
                                  {T::CONTENT_WIDTH, T::MENU_BUTTON_HEIGHT});
          auto* button = Kit::Button(object, Kit::ButtonKind::Primary, "");
          Kit::ButtonLabel(button)->SetFontSize(T::TEXT_SECTION);
          Localize(Kit::ButtonLabel(button), action->label, table);
          button->onClick.AddListener(window, [window, run = action->run] {
            if (run) run(*window);
          });
        }
      }};
}

}  // namespace Game::UI
