/*
 * Tells the user how an export ended, on a pill over the foot of a window: what was saved, with a
 * link to its folder, or why it failed. BuildExportNotice makes the pill once, hidden and wired
 * up. Show turns a result into rich text, activates the object and starts the routine that
 * deactivates it again. When the link cannot open the folder, ShowOpenerFailed puts another text
 * on the same label and starts that routine afresh. It takes the folder from folder_, which Show
 * keeps from the last result.
 */
#include "screens/shared/export_notice.h"

#include <cstdlib>

#include "journal/localization/localization_data_asset.h"
#include "platform/core/game_object.h"
#include "platform/core/path_text.h"
#include "platform/services/url_opener.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/shared/browser_link.h"
#include "screens/shared/layout_kit.h"
#include "screens/shared/theme.h"

namespace Game::UI {

namespace T = Game::UI::Theme;
using Game::Common::ExportResult;
using Game::Model::Metadata::Translations;

namespace {

// A one-line note is this tall; a longer one grows upwards with its text.
constexpr float NOTICE_MIN_HEIGHT = 150;
constexpr float NOTICE_PADDING_Y = Game::UI::Theme::SPACE_S;
constexpr const char* LINK_COLOR = "#A9C4FF";
constexpr engine::Color NOTICE = engine::render::Rgb(0x24262B, 0.94f);

using engine::ui::RichText;

// Why an export failed, in words for the user; the log keeps the technical reason.
std::string CauseText(ExportResult::Cause _cause, bool _picture, bool _chinese) {
  using Cause = ExportResult::Cause;
  // Each text ends a sentence that MessageFor begins, so the English ones start in lower case.
  // None, Write and a value outside the list all get the general text at the end.
  switch (_cause) {
    case Cause::NoScreen:
      return _chinese ? "无法截取屏幕画面。" : "the screen could not be captured.";
    case Cause::Encoding:
      return _chinese
                 ? (_picture ? "无法生成图片。" : "无法生成 PDF 文件。")
                 : (_picture ? "the picture could not be made." : "the PDF could not be made.");
    case Cause::NoFolder:
      return _chinese ? "找不到保存的文件夹。" : "its folder is missing.";
    case Cause::NoPermission:
      return _chinese ? "没有写入这个文件夹的权限。" : "this folder can't be written to.";
    case Cause::DiskFull:
      return _chinese ? "磁盘空间已满。" : "the disk is full.";
    case Cause::ReadOnly:
      return _chinese ? "磁盘是只读的。" : "the disk is read-only.";
    case Cause::None:
    case Cause::Write:
      break;
  }
  return _chinese ? "文件无法写入。" : "the file could not be written.";
}

}  // namespace

// Compares with the home folder plus a slash: with a HOME of /home/me, /home/me/Pictures becomes
// ~/Pictures, while /home/me2/Pictures and /home/me itself stay as they are. An empty HOME has to
// be turned away first, or the prefix would be a bare slash and /mnt/x would read ~/mnt/x.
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
    std::string text = "<b>" + head + "</b>" + CauseText(_result.cause, picture, chinese);
    if (!_result.folder.empty()) text += "\n" + RichText::Literal(ShortPath(_result.folder));
    return text;
  }
  // Name and folder are not the app's own words, so they go through Literal before they join the
  // markup around them.
  const std::string name = engine::FileName(_result.path);
  const std::string link = engine::UrlOpener::FileUrl(_result.folder);
  return "<b>" + std::string(chinese ? "已保存 " : "Saved ") + RichText::Literal(name) + "</b>\n" +
         RichText::Literal(ShortPath(_result.folder)) + "   <color=" + LINK_COLOR + "><link=\"" +
         link + "\">" + (chinese ? "打开文件夹" : "Open folder") + "</link></color>";
}

std::string ExportNotice::NoOpenerText(const std::string& _folder, bool _chinese) {
  return std::string(_chinese ? "<b>无法打开文件夹：</b>找不到可以显示它的程序。它在：\n"
                              : "<b>Couldn't open the folder:</b> no program to show folders was "
                                "found. You can find it here:\n") +
         RichText::Literal(ShortPath(_folder));
}

void ExportNotice::ShowOpenerFailed() {
  // Empty until a result with a folder has been shown. Otherwise the new text gets the full time
  // from now, even if the notice has hidden itself meanwhile.
  if (folder_.empty()) return;
  const bool chinese =
      localizationDataAsset && localizationDataAsset->CurrentLanguage() == Translations::Chinese;
  if (auto* label = message.get()) label->SetText(NoOpenerText(folder_, chinese));
  gameObject()->SetActive(true);
  StopCoroutine("HideLater");
  if (isActiveAndEnabled()) StartCoroutine(HideLater(), "HideLater");
}

void ExportNotice::Show(const ExportResult& _result) {
  // Comes before MessageFor, which picks its words by the current language.
  if (localizationDataAsset) localizationDataAsset->LoadLanguageSelection();
  folder_ = _result.folder;
  if (auto* label = message.get()) label->SetText(MessageFor(_result));
  // Has to come before the check below: an object still inactive would get no timer.
  gameObject()->SetActive(true);
  // Without this, a second export 6 seconds after the first would be hidden 2 seconds later by the
  // first one's timer.
  StopCoroutine("HideLater");
  if (isActiveAndEnabled()) StartCoroutine(HideLater(), "HideLater");
}

void ExportNotice::Hide() {
  StopCoroutine("HideLater");
  gameObject()->SetActive(false);
}

// Also runs when a parent is switched off. The notice's own flag is then still set and has to be
// cleared here; after Hide or HideLater it already is.
void ExportNotice::OnDisable() {
  // Shown again only by the next export, never when its window comes back.
  if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

engine::Routine ExportNotice::HideLater() {
  co_await engine::WaitForSecondsRealtime{SHOWN_SECONDS};
  gameObject()->SetActive(false);
}

ExportNotice* BuildExportNotice(
    engine::GameObject* _parent, float _width, float _bottom,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts) {
  // Over the window's foot, never a row of the window's column.
  auto* object = Kit::OutOfLayout(engine::GameObject::Create("ExportNotice", _parent));
  // Held by the middle of its bottom edge, so added lines push the top up and the foot stays in
  // place.
  object->rect().Place({0.5f, 1}, {0.5f, 1}, {0, -_bottom}, {_width, NOTICE_MIN_HEIGHT});
  // As tall as its text: the column follows the label the fitter grows.
  auto* column =
      Kit::Column(object, 0, {T::SPACE_L, NOTICE_PADDING_Y, T::SPACE_L, NOTICE_PADDING_Y});
  column->fitHeight = true;
  auto* background = object->AddComponent<engine::ui::Image>();
  background->SetColor(NOTICE);
  background->SetCornerRadius(T::CARD_RADIUS);
  background->SetRaycastTarget(false);
  auto* notice = object->AddComponent<ExportNotice>();
  notice->localizationDataAsset = _texts;

  // The pill's minimum less the padding above and below, so that label and padding together come
  // to NOTICE_MIN_HEIGHT again.
  constexpr float LABEL_MIN_HEIGHT = NOTICE_MIN_HEIGHT - 2 * NOTICE_PADDING_Y;
  auto* labelObject = Kit::Item(object, "Message", {Kit::FILL, LABEL_MIN_HEIGHT});
  labelObject->GetComponent<engine::ui::LayoutElement>()->minHeight = LABEL_MIN_HEIGHT;
  auto* label = labelObject->AddComponent<engine::ui::RichText>();
  label->SetFontSize(T::TEXT_CAPTION);
  label->SetColor(T::ON_ACCENT);
  label->SetAlignment(engine::TextAnchor::MiddleLeft);
  label->SetLineSpacing(T::LINE_HEIGHT / 1.17f);
  label->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  label->SetRaycastTarget(false);
  labelObject->AddComponent<engine::ui::TextHeightFitter>();
  auto* link = labelObject->AddComponent<Game::Common::BrowserLink>();
  // Holds a Ref and looks it up at the call, because the link may report a failure when the notice
  // has gone.
  link->onOpenFailed = [notice = engine::Ref<ExportNotice>(notice)](const std::string&) {
    if (auto* shown = notice.get()) shown->ShowOpenerFailed();
  };
  notice->message = label;
  object->SetActive(false);
  return notice;
}

}  // namespace Game::UI
