#include "screens/shared/journal_notices.h"

#include <filesystem>

#include "common/game_logger.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/core/engine.h"
#include "platform/services/url_opener.h"
#include "platform/ui/canvas.h"
#include "storage/manager/game_manager.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/messages/popup_message.h"
#include "uiframe/messages/toast_message_controller.h"

namespace Game::UI {

using Game::DAL::JournalNotice;
using Lumo::UI::PopupMessageProperties;
using Lumo::UI::ScreenId;

namespace {

// The id of the link to the kept file's folder in a popup's text.
constexpr const char* FOLDER_LINK = "folder";

struct Texts {
  const char* en;
  const char* zh;
};

std::string Pick(const Texts& _t, bool _chinese) {
  return _chinese ? _t.zh : _t.en;
}

std::string Replace(std::string _text, const std::string& _mark, const std::string& _value) {
  if (const auto at = _text.find(_mark); at != std::string::npos)
    _text.replace(at, _mark.size(), _value);
  return _text;
}

// The kept file, as a link to its folder.
std::string FileLink(const std::string& _path) {
  return std::string("<link=") + FOLDER_LINK + "><color=#4D73C7>" + _path + "</color></link>";
}

std::string Reason(JournalNotice::Problem _problem, bool _chinese) {
  switch (_problem) {
    case JournalNotice::Problem::NoPermission:
      return Pick({"the journal's folder cannot be written to", "日记所在的文件夹无法写入"},
                  _chinese);
    case JournalNotice::Problem::DiskFull:
      return Pick({"the disk is full", "磁盘已满"}, _chinese);
    case JournalNotice::Problem::FolderInTheWay:
      return Pick({"a folder stands where the journal file goes", "日记文件的位置被一个文件夹占用"},
                  _chinese);
    case JournalNotice::Problem::Other:
      break;
  }
  return Pick({"the file could not be written", "文件无法写入"}, _chinese);
}

// The folder that holds the kept file (for a folder in the journal's place, the one around it).
void OpenFolderOf(const std::string& _path) {
  engine::UrlOpener::OpenFolder(std::filesystem::path(_path).parent_path().string());
}

}  // namespace

bool JournalNotices::Chinese() const {
  return localization &&
         localization->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese;
}

std::string JournalNotices::SavedAgainText() const {
  return Pick({"Your journal is saved again.", "日记已重新保存。"}, Chinese());
}

std::shared_ptr<PopupMessageProperties> JournalNotices::PopupFor(const JournalNotice& _n) {
  const bool zh = Chinese();
  auto props = std::make_shared<PopupMessageProperties>();
  const std::string kept = _n.keptFile;
  // The notices about a kept file offer its folder, or to close.
  auto offerFolder = [&props, &kept, zh] {
    props->OKButtonText = Pick({"Open folder", "打开文件夹"}, zh);
    props->CancelButtonText = Pick({"Close", "关闭"}, zh);
    props->OnOK = [kept] { OpenFolderOf(kept); };
  };
  switch (_n.kind) {
    case JournalNotice::Kind::SaveFailed: {
      props->Header = Pick({"Your journal could not be saved", "日记未能保存"}, zh);
      props->Content = Replace(
          Pick({"Because {reason}, your latest change is not on the disk yet. It stays in the app "
                "while it is open: fix the cause, then try again.",
                "由于{reason}"
                "，您最新的更改尚未写入磁盘。应用打开期间更改会一直保留：排除原因后请重试。"},
               zh),
          "{reason}", Reason(_n.problem, zh));
      props->OKButtonText = Pick({"Retry", "重试"}, zh);
      props->CancelButtonText = Pick({"Later", "稍后"}, zh);
      auto self = engine::Ref<JournalNotices>(this);
      props->OnOK = [self] {
        JournalNotices* notices = self.get();
        Game::DAL::DatabaseHelper* database = notices ? notices->database_.get() : nullptr;
        // A new failure comes back as a new notice.
        if (database) database->RetrySave();
      };
      break;
    }
    case JournalNotice::Kind::SetAside:
      props->Header = Pick({"Your journal could not be read", "日记无法读取"}, zh);
      props->Content =
          Replace(Pick({"Nothing was deleted: the file was kept as {file}. The app starts with an "
                        "empty journal.",
                        "没有删除任何内容：该文件已保存为 {file}。应用将以空白日记开始。"},
                       zh),
                  "{file}", FileLink(kept));
      offerFolder();
      break;
    case JournalNotice::Kind::PartlyRead:
      props->Header = Pick({"Some records could not be read", "部分记录无法读取"}, zh);
      props->Content = Replace(
          Replace(Pick({"{count} record(s) could not be read and were left out; all others are "
                        "here. The original file was kept as {file}.",
                        "有 {count} 条记录无法读取，已被略过；其余记录均已载入。原文件已保存为 "
                        "{file}。"},
                       zh),
                  "{count}", std::to_string(_n.leftOut)),
          "{file}", FileLink(kept));
      offerFolder();
      break;
    case JournalNotice::Kind::NotAFile:
      props->Header = Pick({"The journal cannot be saved", "日记无法保存"}, zh);
      props->Content = Replace(
          Pick({"{file} is a folder, not the journal's file. Move it away, or nothing you write "
                "can be kept.",
                "{file} 是一个文件夹，而不是日记文件。请将其移走，否则您写下的内容无法保存。"},
               zh),
          "{file}", FileLink(kept));
      offerFolder();
      break;
    case JournalNotice::Kind::SavedAgain:
      return nullptr;
  }
  props->OnLink = [kept](const std::string& _id) {
    if (_id == FOLDER_LINK) OpenFolderOf(kept);
  };
  return props;
}

void JournalNotices::Start() {
  using Game::Common::Managers::GameManager;
  if (!GameManager::HasInstance()) return;
  database_ = GameManager::Instance()->Database();
  if (auto* database = database_.get()) {
    auto self = engine::Ref<JournalNotices>(this);
    database->SetNoticeHandler([self](const JournalNotice& _notice) {
      if (JournalNotices* notices = self.get()) notices->OnNotice(_notice);
    });
  }
}

void JournalNotices::OnDestroy() {
  if (auto* database = database_.get()) database->SetNoticeHandler(nullptr);
}

void JournalNotices::OnNotice(const JournalNotice& _notice) {
  if (!frame) return;  // nowhere to show it; the data manager has logged it
  const bool saveFailed = _notice.kind == JournalNotice::Kind::SaveFailed;
  if (_notice.kind == JournalNotice::Kind::SavedAgain) {
    // A failure nobody has seen yet is over: it need not be shown any more.
    std::erase_if(waiting_, [](const Waiting& _w) { return _w.saveFailed; });
    saveFailedShown_ = false;
    if (Lumo::UI::UIFrame* ui = frame.get())
      ui->ShowPanel(ScreenId::Toast,
                    std::make_shared<Lumo::UI::ToastMessageProperties>(SavedAgainText()));
    return;
  }
  if (saveFailed) {
    // One popup per failure streak: the next failed commit does not stack another.
    if (saveFailedShown_) return;
    saveFailedShown_ = true;
  }
  waiting_.push_back({_notice, saveFailed});
  if (!engine::Engine::HasCurrent() ||
      !engine::Engine::Current().IsRoutineRunning(this, "ShowWaiting"))
    StartCoroutine(ShowWaiting(), "ShowWaiting");
}

bool JournalNotices::FrameIsFree() const {
  Lumo::UI::UIFrame* ui = frame.get();
  if (!ui) return false;
  // Not over another popup, and not while a window moves in or out.
  if (ui->CurrentWindow() == ScreenId::PopupMesage) return false;
  const auto* raycaster = ui->graphicRaycaster();
  return !raycaster || raycaster->enabled();
}

engine::Routine JournalNotices::ShowWaiting() {
  while (!waiting_.empty()) {
    // Never inside the caller's own step (a screen that saves, then closes itself), and looked at
    // a few times a second: an idle app that waits for a popup to close stays idle.
    co_await engine::NextFrame{};
    while (!FrameIsFree()) co_await engine::WaitForSecondsRealtime{0.25};
    if (waiting_.empty()) break;
    Waiting next = waiting_.front();
    waiting_.pop_front();
    auto props = PopupFor(next.notice);
    Lumo::UI::UIFrame* ui = frame.get();
    if (!props || !ui) continue;
    if (next.saveFailed) {
      // Whichever button closes it, the next failure may be shown again.
      auto self = engine::Ref<JournalNotices>(this);
      auto retry = props->OnOK;
      props->OnOK = [self, retry] {
        if (JournalNotices* notices = self.get()) notices->saveFailedShown_ = false;
        if (retry) retry();
      };
      props->OnCancel = [self] {
        if (JournalNotices* notices = self.get()) notices->saveFailedShown_ = false;
      };
    }
    ui->OpenWindow(ScreenId::PopupMesage, props);
    // Let the popup become the current window before the next one waits for it.
    co_await engine::NextFrame{};
  }
}

}  // namespace Game::UI
