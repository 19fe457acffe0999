/*
 * Builds the account window's object tree and wires its buttons to two components on the root: the
 * window, and the sign-in panel. Build adds both components first, since the card builders below
 * store labels in them and register listeners that call them. Fixed labels get their words through
 * Localize, whereas wrapped labels start empty and are filled and sized by the window. The tree is
 * wrapped in a prefab that carries the configuration and texts, and is registered as a resource.
 */
#include "screens/account/account_layout.h"

#include "cloud/game_google_sign_in.h"
#include "platform/ui/layout_group.h"
#include "screens/account/account_window.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/localize_component.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Common::ProjectConfiguration;
using Game::Google::SignIn::GameGoogleSignIn;
using Game::Model::Metadata::LocalizationDataAsset;
using Game::Model::Metadata::LocalizationKey;
using Kit::Localize;

namespace {

constexpr float HEADER_Y = 24;
// The room inside a card once the padding on both sides is taken off.
constexpr float INNER_WIDTH = T::CONTENT_WIDTH - 2 * T::CARD_PADDING;
// Two halves and the gap between them fill a row exactly: an inner width of 900 with a gap of 20
// would give 440 each.
constexpr float HALF_WIDTH = (INNER_WIDTH - T::SPACE_S) / 2;

// The column sets its children's width and takes its own height from them, so it grows when a
// wrapped label inside it gets more lines.
engine::ui::VerticalLayoutGroup* FittedColumn(engine::GameObject* _object, float _spacing,
                                              engine::ui::Padding _padding = {}) {
  auto* column = Kit::Column(_object, _spacing, _padding);
  column->controlChildWidth = true;
  column->fitHeight = true;
  return column;
}

// A card whose height follows what it holds.
engine::GameObject* CardColumn(engine::GameObject* _parent, const std::string& _name) {
  // The height of 0 is a starting value; the fitted column set up below replaces it with the
  // height of the contents.
  auto* card = Kit::Item(_parent, _name, {T::CONTENT_WIDTH, 0});
  Kit::Card(card);  // its fill and border keep out of the column
  FittedColumn(card, T::SPACE_S,
               {T::CARD_PADDING, T::CARD_PADDING, T::CARD_PADDING, T::CARD_PADDING});
  return card;
}

// The title is a sibling placed before its card in the outer column, not a child of the card.
// Lower-left alignment sets the words close to the card that follows.
void SectionTitle(engine::GameObject* _parent, const std::string& _name, LocalizationKey _key,
                  const std::shared_ptr<LocalizationDataAsset>& _texts) {
  auto* object = Kit::Item(_parent, _name, {T::CONTENT_WIDTH, 72});
  auto style = Kit::Section();
  style.alignment = engine::TextAnchor::LowerLeft;
  Localize(Kit::Label(object, "", style), _key, _texts);
}

// A wrapped label whose height the window sets from its text.
engine::ui::Text* WrappedLabel(engine::GameObject* _parent, const std::string& _name, float _width,
                               Kit::LabelStyle _style) {
  auto* object = Kit::Item(_parent, _name, {_width, 0});
  _style.wrap = true;
  _style.alignment = engine::TextAnchor::UpperLeft;
  auto* label = Kit::Label(object, "", _style);
  // SetFitted in the window looks for this element and writes the height into it. Without it the
  // text would change but the label would keep no room for its lines, so any label made another
  // way needs one too.
  object->AddComponent<engine::ui::LayoutElement>()->preferredHeight = 0;
  return label;
}

// The button is returned so that the caller can attach its click listener, which is not done here.
engine::ui::Button* ActionButton(engine::GameObject* _parent, const std::string& _name,
                                 float _width, Kit::ButtonKind _kind, LocalizationKey _key,
                                 const std::shared_ptr<LocalizationDataAsset>& _texts) {
  auto* button = Kit::Button(Kit::Item(_parent, _name, {_width, T::BUTTON_HEIGHT}), _kind, "");
  auto* label = Kit::ButtonLabel(button);
  // Translations differ in length while the button's width is fixed, so a label that is too long
  // is shortened with an ellipsis.
  label->SetEllipsis(true);
  Localize(label, _key, _texts);
  return button;
}

// Every button here calls straight into the sign-in panel, and the window takes no part. The
// listeners capture the panel as a raw pointer; it is a component of the root that these buttons
// sit under.
void BuildGoogleCard(engine::GameObject* _column, GameGoogleSignIn* _panel,
                     const std::shared_ptr<LocalizationDataAsset>& _texts) {
  SectionTitle(_column, "GoogleTitle", LocalizationKey::Account_GoogleAccount, _texts);
  auto* card = CardColumn(_column, "Google");
  ActionButton(card, "SignIn", INNER_WIDTH, Kit::ButtonKind::Primary,
               LocalizationKey::Account_SignIn, _texts)
      ->onClick.AddListener(_panel, [_panel] { _panel->OnSignIn(); });

  // The two rows are plain items of button height, each holding two half-width buttons. Adding a
  // third button to a row would overrun the card's inner width.
  auto* again = Kit::Item(card, "Again", {INNER_WIDTH, T::BUTTON_HEIGHT});
  Kit::Row(again, T::SPACE_S);
  ActionButton(again, "SignInSilently", HALF_WIDTH, Kit::ButtonKind::Secondary,
               LocalizationKey::Account_SignInSilently, _texts)
      ->onClick.AddListener(_panel, [_panel] { _panel->OnSignInSilently(); });
  ActionButton(again, "GamesSignIn", HALF_WIDTH, Kit::ButtonKind::Secondary,
               LocalizationKey::Account_GamesSignIn, _texts)
      ->onClick.AddListener(_panel, [_panel] { _panel->OnGamesSignIn(); });

  auto* leave = Kit::Item(card, "Leave", {INNER_WIDTH, T::BUTTON_HEIGHT});
  Kit::Row(leave, T::SPACE_S);
  ActionButton(leave, "SignOut", HALF_WIDTH, Kit::ButtonKind::Secondary,
               LocalizationKey::Account_SignOut, _texts)
      ->onClick.AddListener(_panel, [_panel] { _panel->OnSignOut(); });
  ActionButton(leave, "Disconnect", HALF_WIDTH, Kit::ButtonKind::Secondary,
               LocalizationKey::Account_Disconnect, _texts)
      ->onClick.AddListener(_panel, [_panel] { _panel->OnDisconnect(); });
}

// The placeholder and the message label share this card, and the window shows the placeholder
// while there are no messages.
void BuildStatusCard(engine::GameObject* _column, AccountWindow* _window, GameGoogleSignIn* _panel,
                     const std::shared_ptr<LocalizationDataAsset>& _texts) {
  SectionTitle(_column, "StatusTitle", LocalizationKey::Account_Status, _texts);
  auto* card = CardColumn(_column, "Status");
  _window->noMessages = WrappedLabel(card, "Empty", INNER_WIDTH, Kit::Caption());
  auto style = Kit::Caption();
  style.color = T::TEXT;
  // The label belongs to the panel rather than the window, which reaches it through signIn when it
  // has to refit the height.
  _panel->statusText = WrappedLabel(card, "Messages", INNER_WIDTH, style);
  // New messages change how many lines the label needs, so the window must hear of each change to
  // resize it.
  _panel->statusChanged.AddListener(_window, [_window] { _window->OnStatusChanged(); });
}

void BuildConnectionCard(engine::GameObject* _column, AccountWindow* _window,
                         const std::shared_ptr<LocalizationDataAsset>& _texts) {
  SectionTitle(_column, "ConnectionTitle", LocalizationKey::Account_Connection, _texts);
  auto* card = CardColumn(_column, "Connection");
  _window->pingNote = WrappedLabel(card, "PingNote", INNER_WIDTH, Kit::Caption());
  auto* check = ActionButton(card, "Check", INNER_WIDTH, Kit::ButtonKind::Secondary,
                             LocalizationKey::Account_CheckConnection, _texts);
  check->onClick.AddListener(_window, [_window] { _window->CheckConnectionClicked(); });
  // The window keeps the button so that it can switch it off while a check is running.
  _window->checkButton = check;
  // Starts empty. The window hides this label whenever its text is empty, so it leaves no gap in
  // the card before the first check.
  _window->connectionResult = WrappedLabel(card, "Result", INNER_WIDTH, Kit::Body());
}

void Build(engine::GameObject& _root, const std::shared_ptr<const ProjectConfiguration>& _config,
           const std::shared_ptr<LocalizationDataAsset>& _texts) {
  _root.rect().Stretch();
  Kit::Panel(&_root, T::BACKGROUND);
  auto* window = _root.AddComponent<AccountWindow>();
  window->localizationDataAsset = _texts;
  auto* panel = _root.AddComponent<GameGoogleSignIn>();
  panel->projectConfiguration = _config;
  // The window reads the messages and the status label through this reference; without it, it
  // would show the placeholder for good.
  window->signIn = panel;

  // Top to bottom: the header, then everything else in one column that scrolls.
  Kit::Column(&_root, 0, {0, HEADER_Y, 0, 0}, engine::TextAnchor::UpperCenter);
  // The header is a child of the root, outside the scrolling body, so the way back stays in place
  // however far the cards are scrolled.
  const Kit::Header header = Kit::WindowHeader(&_root, "Back");
  header.back->onClick.AddListener(window, [window] { window->Back(); });
  header.title->SetEllipsis(true);
  Localize(header.title, LocalizationKey::Settings_AccountAndConnection, _texts);
  Kit::Gap(&_root, T::SPACE_XS);
  // What is added below goes into the scroll view's content object, not the view itself. Kit::FILL
  // gives the body the height left under the header.
  auto* column =
      Kit::ScrollingColumn(&_root, "Body", {T::CANVAS_WIDTH, Kit::FILL}, T::SCREEN_MARGIN,
                           T::CONTENT_WIDTH, T::SPACE_S, {0, 0, 0, T::SPACE_XL})
          .content;

  auto helpStyle = Kit::Caption();
  window->help = WrappedLabel(column, "Help", T::CONTENT_WIDTH, helpStyle);
  BuildGoogleCard(column, panel, _texts);
  // The check and its answer stay in view; the messages below them grow.
  BuildConnectionCard(column, window, _texts);
  BuildStatusCard(column, window, panel, _texts);
}

}  // namespace

// The builder holds both shared pointers, so the configuration and texts live as long as the
// template does, and every window built from it shares them.
engine::Prefab AccountTemplate(std::shared_ptr<const ProjectConfiguration> _configuration,
                               std::shared_ptr<LocalizationDataAsset> _localization) {
  return {"AccountUI",
          [configuration = std::move(_configuration), texts = std::move(_localization)](
              engine::GameObject& _root) { Build(_root, configuration, texts); },
          true};
}

void RegisterAccountTemplate(std::shared_ptr<const ProjectConfiguration> _configuration,
                             std::shared_ptr<LocalizationDataAsset> _localization) {
  engine::Resources::Register(ACCOUNT_TEMPLATE,
                              AccountTemplate(std::move(_configuration), std::move(_localization)));
}

}  // namespace Game::UI
