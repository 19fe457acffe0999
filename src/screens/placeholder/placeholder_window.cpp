#include "screens/placeholder/placeholder_window.h"

#include "common/ui/localize_component.h"
#include "screens/theme.h"
#include "screens/widgets/arrow_graphic.h"
#include "screens/widgets/layout_kit.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Model::Metadata::LocalizationKey;
using Game::Model::Metadata::LocalizeComponent;

namespace {

void Localize(engine::ui::Text* label, LocalizationKey key,
              const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& table) {
  auto* localize = label->gameObject()->AddComponent<LocalizeComponent>();
  localize->localizationAsset = table;
  localize->localizationKey = key;
  localize->textComponent = label;
}

}  // namespace

engine::Prefab PlaceholderTemplate(
    const std::string& _name, LocalizationKey _title,
    std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> _localization,
    std::optional<PlaceholderAction> _action) {
  return engine::Prefab{
      _name, [_title, table = std::move(_localization),
              action = std::move(_action)](engine::GameObject& root) {
        root.rect().Stretch();
        auto* window = root.AddComponent<PlaceholderWindow>();
        Kit::Panel(&root, T::BACKGROUND);
        engine::Ref<PlaceholderWindow> self(window);

        // Header: back chevron and the title.
        auto* back = Kit::Box(&root, "BackButton", {T::SCREEN_MARGIN - T::SPACE_S, 72},
                              {T::TOUCH_TARGET, T::TOUCH_TARGET});
        auto* backButton = Kit::Button(back, Kit::ButtonKind::Quiet, "", T::TOUCH_TARGET / 2);
        auto* chevron = Kit::Fill(back, "Chevron", 36, 32, 36, 32);
        auto* shape = chevron->AddComponent<ArrowGraphic>();
        shape->SetColor(T::TEXT);
        shape->SetDirection(ArrowGraphic::Direction::Left);
        shape->SetRaycastTarget(false);
        backButton->onClick.AddListener([self] {
          if (self) self->Back();
        });

        auto* title = Kit::Box(&root, "Title", {T::SCREEN_MARGIN + T::TOUCH_TARGET, 72},
                               {T::CONTENT_WIDTH - T::TOUCH_TARGET, T::TOUCH_TARGET});
        Localize(Kit::Label(title, "", Kit::Title()), _title, table);

        // An empty card says this area is on its way; the one action (if any) sits below it.
        auto* card = Kit::Box(&root, "Card", {T::SCREEN_MARGIN, 240},
                              {T::CONTENT_WIDTH, action ? 560.0f : 720.0f});
        Kit::Card(card);
        auto* mark = Kit::Centred(card, "Mark", 200, {160, 160});
        Kit::Panel(mark, T::SECONDARY_BUTTON, 80)->SetRaycastTarget(false);

        if (action) {
          auto* object =
              Kit::Box(&root, "ActionButton", {T::SCREEN_MARGIN, 240 + 560 + T::SPACE_XL},
                       {T::CONTENT_WIDTH, T::MENU_BUTTON_HEIGHT});
          auto* button = Kit::Button(object, Kit::ButtonKind::Primary, "");
          Kit::ButtonLabel(button)->SetFontSize(T::TEXT_SECTION);
          Localize(Kit::ButtonLabel(button), action->label, table);
          button->onClick.AddListener([self, run = action->run] {
            if (self && run) run(*self.get());
          });
        }
      }};
}

}  // namespace Game::UI
