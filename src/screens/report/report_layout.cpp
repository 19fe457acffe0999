/*
 * Builds the report window in code: a header above one column with the question card, a sending
 * row, an error card, the Send button, the file and clipboard buttons and a note about the saved
 * file. The sending row, the error card and the note start hidden, and ReportWindow receives
 * references to them so that it can drive the form's states. Fixed texts are not written here;
 * Speak attaches a ReportLabel that sets them on each enable. Heights that depend on text start at
 * 0 and grow once the text is known.
 */
#include "screens/report/report_layout.h"

#include "platform/ui/default_button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/text.h"
#include "screens/report/report_label.h"
#include "screens/report/report_window.h"
#include "screens/report/sending_dots.h"
#include "screens/shared/browser_link.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Model::Metadata::LocalizationDataAsset;

namespace {

// The width left between a card's two paddings. Wrapped labels need it up front, because their
// height follows from the width they wrap at.
constexpr float CARD_INNER = T::CONTENT_WIDTH - 2 * T::CARD_PADDING;
// About five lines (a longer question scrolls): room for the notes below it on the canvas.
constexpr float QUESTION_HEIGHT = 320;
constexpr float DOT = 28;

// Tells the parent's layout group how tall the object should be. A height of 0 is a placeholder
// for objects whose text decides it later.
engine::ui::LayoutElement* Sized(engine::GameObject* _object, float _height) {
  auto* element = _object->AddComponent<engine::ui::LayoutElement>();
  element->preferredHeight = _height;
  return element;
}

// Stacks the children and sets their widths. With `_fit` the object's own height follows its
// content, as the cards need; the body passes false because the window's outer column already
// gives it the remaining height.
engine::ui::VerticalLayoutGroup* Column(engine::GameObject* _object, float _padding, float _spacing,
                                        bool _fit) {
  auto* column = _object->AddComponent<engine::ui::VerticalLayoutGroup>();
  column->padding = {_padding, _padding, _padding, _padding};
  column->spacing = _spacing;
  column->controlChildWidth = true;
  column->fitHeight = _fit;
  return column;
}

// Leaves a decoration stretched over its parent out of the parent's layout group.
void OutOfLayout(engine::GameObject* _object) {
  // FindChild may come back empty, so a null object is accepted and skipped.
  if (_object) _object->AddComponent<engine::ui::LayoutElement>()->ignoreLayout = true;
}

// A wrapped label that takes the height its text needs.
engine::GameObject* WrappedLabel(engine::GameObject* _parent, const std::string& _name,
                                 float _width, Kit::LabelStyle _style) {
  auto* object = Kit::Box(_parent, _name, {0, 0}, {_width, 0});
  // The style was passed by value, so these changes do not reach the caller's copy.
  _style.wrap = true;
  _style.alignment = engine::TextAnchor::UpperLeft;
  Kit::Label(object, "", _style);
  // SetWrappedText changes the height only on objects that have a layout element, so without this
  // one the label would stay at 0.
  Sized(object, 0);
  return object;
}

// Labels handed to this are created with an empty text; the ReportLabel fills in the words for the
// current language. With `_fitHeight` the object needs a layout element for the height to go to.
ReportLabel* Speak(engine::GameObject* _object, ReportText _text, bool _fitHeight,
                   const std::shared_ptr<LocalizationDataAsset>& _table) {
  auto* label = _object->AddComponent<ReportLabel>();
  label->localizationDataAsset = _table;
  label->text = _text;
  label->fitHeight = _fitHeight;
  return label;
}

// Makes the multi-line question input. Text and placeholder get the same insets and alignment, so
// the hint stands exactly where typing begins.
engine::ui::InputField* QuestionField(engine::GameObject* _object,
                                      const std::shared_ptr<LocalizationDataAsset>& _table) {
  auto* background = Kit::Panel(_object, T::BACKGROUND, T::BUTTON_RADIUS);
  auto* frame = Kit::Fill(_object, "Frame");
  auto* outline = Kit::Panel(frame, T::CARD_BORDER, T::BUTTON_RADIUS);
  outline->SetOutlineThickness(3);
  // The outline covers the whole field and would otherwise catch the taps meant for it.
  outline->SetRaycastTarget(false);
  auto style = Kit::Body();
  style.alignment = engine::TextAnchor::UpperLeft;
  style.wrap = true;
  auto* textObject = Kit::Fill(_object, "Text", T::SPACE_M, T::SPACE_S, T::SPACE_M, T::SPACE_S);
  auto* text = Kit::Label(textObject, "", style);
  auto* placeholder =
      Kit::Fill(_object, "Placeholder", T::SPACE_M, T::SPACE_S, T::SPACE_M, T::SPACE_S);
  // Changed only after the typed text's label was made, so that one keeps the body colour and just
  // the hint is muted.
  style.color = T::TEXT_SECONDARY;
  Kit::Label(placeholder, "", style);
  Speak(placeholder, ReportText::Question, false, _table);
  auto* field = _object->AddComponent<engine::ui::InputField>();
  field->SetLineType(engine::ui::InputField::LineType::MultiLine);
  field->SetTextComponent(text);
  field->SetPlaceholder(placeholder);
  // The limit is the window's own constant, so the field and the window cannot disagree about it.
  field->SetCharacterLimit(ReportWindow::QUESTION_LIMIT);
  field->SetTargetGraphic(background);
  return field;
}

void BuildScreen(engine::GameObject& _root, const std::shared_ptr<LocalizationDataAsset>& _table) {
  _root.rect().Stretch();
  Kit::Panel(&_root, T::BACKGROUND);
  // Added before the children, since the listeners and references below all point to it.
  auto* window = _root.AddComponent<ReportWindow>();
  window->localizationDataAsset = _table;

  // Top to bottom: the header, then the form's body.
  Kit::Column(&_root, 0, {0, T::SCREEN_MARGIN, 0, T::SCREEN_MARGIN},
              engine::TextAnchor::UpperCenter);
  const Kit::Header header = Kit::WindowHeader(&_root, "BackButton");
  header.back->onClick.AddListener(window, [window] { window->Back(); });
  // A translated title can be longer than the header has room for; it is cut with an ellipsis.
  header.title->SetEllipsis(true);
  Speak(header.title->gameObject(), ReportText::Title, false, _table);
  Kit::Gap(&_root, T::SPACE_L);

  // The body: one column, top to bottom.
  auto* body = Kit::Item(&_root, "Body", {T::CONTENT_WIDTH, Kit::FILL});
  Column(body, 0, T::SPACE_M, false);

  // What is sent, and the question.
  auto* card = Kit::Box(body, "Card", {0, 0}, {T::CONTENT_WIDTH, 0});
  Kit::Card(card);
  // The card's border and fill are children of the same object that gets the column below. Left in
  // the layout, they would be stacked as rows above the intro instead of lying behind it.
  // Kit::Card has to run first, or there is nothing to find.
  OutOfLayout(card->FindChild("Border"));
  OutOfLayout(card->FindChild("Fill"));
  Column(card, T::CARD_PADDING, T::SPACE_M, true);
  auto introStyle = Kit::Body();
  introStyle.color = T::TEXT_SECONDARY;
  // The intro's length differs by language, so its height is fitted to the text.
  Speak(WrappedLabel(card, "Intro", CARD_INNER, introStyle), ReportText::Intro, true, _table);
  auto* questionObject = Kit::Box(card, "Question", {0, 0}, {CARD_INNER, QUESTION_HEIGHT});
  // Unlike the labels, the field keeps its height whatever is typed, so the buttons below do not
  // move.
  Sized(questionObject, QUESTION_HEIGHT);
  auto* question = QuestionField(questionObject, _table);
  window->questionField = question;
  question->onValueChanged.AddListener(
      window, [window](const std::string&) { window->OnQuestionChanged(); });

  // On its way: the dots and what they mean.
  auto* sending = Kit::Box(body, "Sending", {0, 0}, {T::CONTENT_WIDTH, T::TOUCH_TARGET});
  Sized(sending, T::TOUCH_TARGET);
  auto* row = sending->AddComponent<engine::ui::HorizontalLayoutGroup>();
  row->spacing = T::SPACE_M;
  row->childAlignment = engine::TextAnchor::MiddleLeft;
  row->padding = {T::SPACE_XS, 0, 0, 0};
  // Three dots of 28 make 84, plus the two gaps between them, so the row is exactly as wide as its
  // dots.
  auto* dotsObject = Kit::Box(sending, "Dots", {0, 0}, {3 * DOT + 2 * T::SPACE_XS, DOT});
  auto* dotsRow = dotsObject->AddComponent<engine::ui::HorizontalLayoutGroup>();
  dotsRow->spacing = T::SPACE_XS;
  auto* dots = dotsObject->AddComponent<SendingDots>();
  dots->color = T::ACCENT;
  for (int i = 0; i < 3; ++i) {
    auto* dot = Kit::Box(dotsObject, "Dot" + std::to_string(i), {0, 0}, {DOT, DOT});
    // Half of 28 as the radius makes each dot a circle.
    auto* image = Kit::Panel(dot, T::ACCENT, DOT / 2);
    image->SetRaycastTarget(false);
    // SendingDots works on this list, which keeps the dots in their order from left to right.
    dots->dots.emplace_back(image);
  }
  auto* sendingText = Kit::Box(sending, "Text", {0, 0},
                               {T::CONTENT_WIDTH - 3 * DOT - 3 * T::SPACE_M, T::TOUCH_TARGET});
  Kit::Label(sendingText, "", Kit::Body());
  Speak(sendingText, ReportText::Sending, false, _table);
  // Hidden until the window shows it through sendingRow.
  sending->SetActive(false);
  window->sendingRow = sending;

  // What went wrong, kept in the form beside the question.
  auto* error = Kit::Box(body, "Error", {0, 0}, {T::CONTENT_WIDTH, 0});
  Kit::Panel(error, T::DANGER.WithAlpha(0.08f), T::CARD_RADIUS)->SetRaycastTarget(false);
  auto* errorFrame = Kit::Fill(error, "Frame");
  auto* errorOutline = Kit::Panel(errorFrame, T::DANGER.WithAlpha(0.5f), T::CARD_RADIUS);
  errorOutline->SetOutlineThickness(3);
  errorOutline->SetRaycastTarget(false);
  // The frame is stretched over the card, so it must not count as a row beside the message and the
  // detail.
  OutOfLayout(errorFrame);
  Column(error, T::CARD_PADDING, T::SPACE_XS, true);
  auto messageStyle = Kit::Body();
  messageStyle.color = T::DANGER;
  // Neither error label gets a ReportLabel: their words depend on what failed, so the window keeps
  // the objects and sets the text itself.
  window->errorMessage = WrappedLabel(error, "Message", CARD_INNER, messageStyle);
  auto detailStyle = Kit::Caption();
  detailStyle.color = T::TEXT_SECONDARY;
  window->errorDetail = WrappedLabel(error, "Detail", CARD_INNER, detailStyle);
  error->SetActive(false);
  window->errorCard = error;

  auto* sendObject = Kit::Box(body, "Send", {0, 0}, {T::CONTENT_WIDTH, T::BUTTON_HEIGHT});
  Sized(sendObject, T::BUTTON_HEIGHT);
  auto* send = Kit::Button(sendObject, Kit::ButtonKind::Primary, "");
  Speak(Kit::ButtonLabel(send)->gameObject(), ReportText::Send, false, _table);
  sendObject->AddComponent<engine::ui::DefaultButton>();
  send->onClick.AddListener(window, [window] { window->SendClicked(); });
  window->sendButton = send;
  // Send starts disabled, as do the two buttons below. The window holds all three and hears of
  // each edit through OnQuestionChanged.
  Kit::SetInteractable(send, false);

  // What works without mail: the same report as a file or on the clipboard.
  auto* offline = Kit::Box(body, "Offline", {0, 0}, {T::CONTENT_WIDTH, T::BUTTON_HEIGHT});
  Sized(offline, T::BUTTON_HEIGHT);
  auto* offlineRow = offline->AddComponent<engine::ui::HorizontalLayoutGroup>();
  offlineRow->spacing = T::SPACE_M;
  // Two halves and the one gap between them add up to the content width: 2 * HALF + SPACE_M.
  constexpr float HALF = (T::CONTENT_WIDTH - T::SPACE_M) / 2;
  // Makes one of the two equal buttons and leaves the click listener to the caller, since each
  // button calls a different method of the window. The captures are by reference, which holds
  // because it is called only inside this function.
  auto offlineButton = [&](const char* _name, ReportText _text) {
    auto* object = Kit::Box(offline, _name, {0, 0}, {HALF, T::BUTTON_HEIGHT});
    auto* button = Kit::Button(object, Kit::ButtonKind::Secondary, "");
    Speak(Kit::ButtonLabel(button)->gameObject(), _text, false, _table);
    Kit::SetInteractable(button, false);
    return button;
  };
  window->saveButton = offlineButton("SaveFile", ReportText::SaveFile);
  window->saveButton->onClick.AddListener(window, [window] { window->SaveClicked(); });
  window->copyButton = offlineButton("Copy", ReportText::Copy);
  window->copyButton->onClick.AddListener(window, [window] { window->CopyClicked(); });

  // Where the file went, with a link to its folder.
  auto* saved = Kit::Box(body, "Saved", {0, 0}, {T::CONTENT_WIDTH, 0});
  // The note has no text yet, so it begins without height.
  Sized(saved, 0);
  auto* savedText = saved->AddComponent<engine::ui::RichText>();
  savedText->SetFontSize(T::TEXT_CAPTION);
  savedText->SetColor(T::TEXT_SECONDARY);
  savedText->SetAlignment(engine::TextAnchor::UpperLeft);
  savedText->SetLineSpacing(T::LINE_HEIGHT / 1.17f);
  savedText->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  savedText->SetRaycastTarget(false);
  auto* link = saved->AddComponent<Game::Common::BrowserLink>();
  // The link's callback holds a Ref instead of the raw pointer and checks it, so a failure
  // reported after the window is gone does nothing.
  link->onOpenFailed = [form = engine::Ref<ReportWindow>(window)](const std::string&) {
    if (auto* shown = form.get()) shown->OnOpenFolderFailed();
  };
  saved->SetActive(false);
  window->savedNote = savedText;
}

}  // namespace

// The closure owns the text table and lends it to each window it builds, whose labels then keep
// shared pointers of their own.
engine::Prefab ReportTemplate(std::shared_ptr<LocalizationDataAsset> _localization) {
  return {
      "ReportUI",
      [table = std::move(_localization)](engine::GameObject& _root) { BuildScreen(_root, table); },
      true};
}

void RegisterReportTemplate(std::shared_ptr<LocalizationDataAsset> _localization) {
  // Stores the template under the report window's path; the screen itself is built later, when the
  // template is used.
  engine::Resources::Register(REPORT_TEMPLATE, ReportTemplate(std::move(_localization)));
}

}  // namespace Game::UI
