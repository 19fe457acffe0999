/*
 * Builds and runs the notice that follows an export. BuildExportNotice creates it hidden; Show
 * writes the text from MessageFor, activates the object and starts a timed routine that hides it
 * again. Hide, the timer and OnDisable all end with the object inactive, so only another Show
 * brings it back.
 */
#include "screens/shared/export_notice.h"

#include <cstdlib>
#include <filesystem>

#include "journal/localization/localization_data_asset.h"
#include "platform/core/game_object.h"
#include "platform/services/url_opener.h"
#include "platform/ui/image.h"
#include "screens/shared/browser_link.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Common::ExportResult;
using Game::Model::Metadata::Translations;

namespace {

constexpr float NOTICE_HEIGHT = 150;
constexpr const char* LINK_COLOR = "#A9C4FF";
constexpr engine::Color NOTICE = engine::render::Rgb(0x24262B, 0.94f);

// Text that is shown as written inside rich text: a '<' followed by a zero-width space never
// starts a tag.
std::string Literal(const std::string& _text) {
  std::string out;
  for (char c : _text) {
    out += c;
    if (c == '<') out += "\u200B";
  }
  return out;
}

}  // namespace

// The prefix includes the slash, so with a home of "/home/me" the path "/home/me/Pictures" becomes
// "~/Pictures", while "/home/me2/Pictures" and "/home/me" itself stay unchanged. An unset or empty
// HOME also leaves the path as it is.
std::string ExportNotice::ShortPath(const std::string& _path) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return _path;
  const std::string prefix = std::string(home) + "/";
  if (_path.starts_with(prefix)) return "~/" + _path.substr(prefix.size());
  return _path;
}

std::string ExportNotice::MessageFor(const ExportResult& _result) const {
  const bool chinese =
      localizationDataAsset && localizationDataAsset->CurrentLanguage() == Translations::Chinese;
  const bool picture = _result.kind == ExportResult::Kind::Png;
  if (!_result.success) {
    const std::string head =
        chinese ? (picture ? "图片未能保存：" : "PDF 未能保存：")
                : (picture ? "Couldn't save the picture: " : "Couldn't save the PDF: ");
    // The error text may hold a '<', so it goes through Literal; only the tags written here act as
    // markup.
    return "<b>" + head + "</b>" + Literal(_result.error);
  }
  const std::string name = std::filesystem::path(_result.path).filename().string();
  // The link is made from the full folder path, not the shortened one on show, since "~" is meant
  // for reading only.
  const std::string link = engine::UrlOpener::FileUrl(_result.folder);
  return "<b>" + std::string(chinese ? "已保存 " : "Saved ") + Literal(name) + "</b>\n" +
         Literal(ShortPath(_result.folder)) + "   <color=" + LINK_COLOR + "><link=\"" + link +
         "\">" + (chinese ? "打开文件夹" : "Open folder") + "</link></color>";
}

void ExportNotice::Show(const ExportResult& _result) {
  // Must come before MessageFor, which reads the current language but does not load it.
  if (localizationDataAsset) localizationDataAsset->LoadLanguageSelection();
  if (auto* label = message.get()) label->SetText(MessageFor(_result));
  gameObject()->SetActive(true);
  // Stopping the earlier timer gives a second export its full SHOWN_SECONDS instead of what was
  // left of the first. The object is activated before this, because the new timer starts only on
  // an active component; under an inactive parent none is started.
  StopCoroutine("HideLater");
  if (isActiveAndEnabled()) StartCoroutine(HideLater(), "HideLater");
}

void ExportNotice::Hide() {
  StopCoroutine("HideLater");
  gameObject()->SetActive(false);
}

// When a parent is switched off, the object's own active flag is still set and is cleared here.
// After Hide or the timer it is already clear, and the check avoids a second SetActive.
void ExportNotice::OnDisable() {
  // Shown again only by the next export, never when its window comes back.
  if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

engine::Routine ExportNotice::HideLater() {
  // Real time, so a changed time scale does not alter how long the notice stays.
  co_await engine::WaitForSecondsRealtime{SHOWN_SECONDS};
  gameObject()->SetActive(false);
}

ExportNotice* BuildExportNotice(
    engine::GameObject* _parent, float _width, float _bottom,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts) {
  // Over the window's foot, never a row of the window's column.
  auto* object = Kit::OutOfLayout(engine::GameObject::Create("ExportNotice", _parent));
  object->rect().Place({0.5f, 1}, {0.5f, 1}, {0, -_bottom}, {_width, NOTICE_HEIGHT});
  auto* background = object->AddComponent<engine::ui::Image>();
  background->SetColor(NOTICE);
  background->SetCornerRadius(T::CARD_RADIUS);
  // The pill does not catch taps, so its background does not block the window underneath.
  background->SetRaycastTarget(false);
  auto* notice = object->AddComponent<ExportNotice>();
  notice->localizationDataAsset = _texts;

  auto* labelObject = engine::GameObject::Create("Message", object);
  labelObject->rect().Stretch(T::SPACE_L, T::SPACE_XS, T::SPACE_L, T::SPACE_XS);
  auto* label = labelObject->AddComponent<engine::ui::RichText>();
  label->SetFontSize(T::TEXT_CAPTION);
  label->SetColor(T::ON_ACCENT);
  label->SetAlignment(engine::TextAnchor::MiddleLeft);
  label->SetLineSpacing(T::LINE_HEIGHT / 1.17f);
  label->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  label->SetRaycastTarget(false);
  // Added after the label: BrowserLink's Awake looks for a RichText on its own object and sets up
  // nothing if it finds none.
  labelObject->AddComponent<Game::Common::BrowserLink>();
  notice->message = label;
  object->SetActive(false);
  return notice;
}

}  // namespace Game::UI
