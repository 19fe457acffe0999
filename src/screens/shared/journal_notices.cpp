/*
 * Turns the journal database's notices into toasts and popups, shown one after another. Start
 * gives the database a handler; OnNotice sorts what arrives into toasts_ or waiting_ and makes
 * sure the ShowWaiting routine runs. That routine shows the front of each queue when the frame is
 * free for it, and keeps opened popups in shown_ until they have left the window history and
 * queue. It ends when all three lists are empty, and the next notice starts it again. A popup that
 * closes without a button counts as cancelled, so a question it carried still gets its answer.
 */
#include "screens/shared/journal_notices.h"

#include <algorithm>
#include <utility>

#include "common/game_logger.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/core/engine.h"
#include "platform/core/path_text.h"
#include "platform/core/time.h"
#include "platform/services/url_opener.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "screens/shared/local_time_text.h"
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
// A toast's fade in and out, around the time it stays.
constexpr double TOAST_FADES_SECONDS = 0.5;

// Both pointers have to be set, since Pick builds a std::string from the chosen one.
struct Texts {
  const char* en;
  const char* zh;
};

std::string Pick(const Texts& _t, bool _chinese) {
  return _chinese ? _t.zh : _t.en;
}

// Replaces the first mark and returns a text without one unchanged, so callers may pass a wording
// that has no mark, as ToastFor does for a count of 1. The inserted value is not searched again.
std::string Replace(std::string _text, const std::string& _mark, const std::string& _value) {
  if (const auto at = _text.find(_mark); at != std::string::npos)
    _text.replace(at, _mark.size(), _value);
  return _text;
}

// The kept file, as a link to its folder.
std::string FileLink(const std::string& _path) {
  // The link carries a fixed id, not the path: OnLink in PopupFor compares the id and takes the
  // path from the notice.
  return std::string("<link=") + FOLDER_LINK + "><color=#4D73C7>" + _path + "</color></link>";
}

// The same by the file's name alone, where the popup says more than the file: a whole path takes
// two of its lines.
std::string FileNameLink(const std::string& _path) {
  return FileLink(engine::FileName(_path));
}

// Clauses without a full stop, because the popup for a failed save sets them into the middle of
// "Because {reason}, your latest change…". Other shares the general reason at the end.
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
std::string FolderOf(const std::string& _path) {
  return engine::ParentFolder(_path);
}

}  // namespace

// Without a localization asset the texts are English.
bool JournalNotices::Chinese() const {
  return localization &&
         localization->CurrentLanguage() == Game::Model::Metadata::Translations::Chinese;
}

// An empty result tells OnNotice to queue a popup instead. The kinds grouped at the end are those
// PopupFor writes a popup for, and the kinds with a toast get nullptr there. A new kind has to be
// added to both switches; missing from both, it would end up as a popup without words.
std::string JournalNotices::ToastFor(const JournalNotice& _n) const {
  const bool zh = Chinese();
  switch (_n.kind) {
    case JournalNotice::Kind::SavedAgain:
      return Pick({"Your journal is saved again.", "日记已重新保存。"}, zh);
    case JournalNotice::Kind::MergedFromCloud:
      // A count of 0 gets a sentence without a number rather than "0 entries". A count of 1 has
      // its own singular, and 3 gives "3 entries came in from your other device."
      if (_n.count == 0)
        return Pick({"Entries came in from your other device.", "从您的另一台设备收到了新记录。"},
                    zh);
      return Replace(_n.count == 1 ? Pick({"1 entry came in from your other device.",
                                           "从您的另一台设备收到了 1 条记录。"},
                                          zh)
                                   : Pick({"{count} entries came in from your other device.",
                                           "从您的另一台设备收到了 {count} 条记录。"},
                                          zh),
                     "{count}", std::to_string(_n.count));
    case JournalNotice::Kind::CloudBehind:
      // Without a time (0) the text names none, instead of a date in 1970.
      if (_n.since == 0)
        return Pick({"Your cloud backup is behind; it will be tried again.",
                     "云端备份未能更新，稍后会自动重试。"},
                    zh);
      return Replace(
          Pick({"Your cloud backup has been behind since {time}; it will be tried again.",
                "云端备份自 {time} 起未能更新，稍后会自动重试。"},
               zh),
          "{time}", LocalTimeText(_n.since, zh));
    case JournalNotice::Kind::CloudCaughtUp:
      return Pick({"Your cloud backup is up to date again.", "云端备份已恢复为最新。"}, zh);
    case JournalNotice::Kind::CloudReadFailed:
      return Pick({"Your cloud copy could not be read; it will be tried again.",
                   "无法读取云端副本，稍后会自动重试。"},
                  zh);
    case JournalNotice::Kind::SaveFailed:
    case JournalNotice::Kind::SetAside:
    case JournalNotice::Kind::PartlyRead:
    case JournalNotice::Kind::NotAFile:
    case JournalNotice::Kind::NotRead:
    case JournalNotice::Kind::ConflictKept:
    case JournalNotice::Kind::CloudUnreadable:
    case JournalNotice::Kind::BackUpAsk:
    case JournalNotice::Kind::SignedOutNotBackedUp:
      break;
  }
  return "";
}

// Builds the popup without opening it; ShowNextPopup still wraps its actions. The actions stored
// in the properties outlive this call, so they hold copies of the path and a Ref to this
// component. The helpers offerFolder and ask refer to locals and the parameter, so they may be
// called only inside this function.
std::shared_ptr<PopupMessageProperties> JournalNotices::PopupFor(const JournalNotice& _n) {
  const bool zh = Chinese();
  auto props = std::make_shared<PopupMessageProperties>();
  const std::string kept = _n.keptFile;
  // Without a desktop opener the user is told where the folder is instead.
  auto openFolderOf = [self = engine::Ref<JournalNotices>(this)](const std::string& _path) {
    const std::string folder = FolderOf(_path);
    engine::UrlOpener::OpenFolder(folder, [self, folder] {
      if (JournalNotices* notices = self.get())
        notices->StartCoroutine(notices->SayNoOpener(folder));
    });
  };
  // The notices about a kept file offer its folder, or to close.
  auto offerFolder = [&props, &kept, zh, openFolderOf] {
    props->OKButtonText = Pick({"Open folder", "打开文件夹"}, zh);
    props->CancelButtonText = Pick({"Close", "关闭"}, zh);
    props->OnOK = [kept, openFolderOf] { openFolderOf(kept); };
  };
  // A question: OK says yes, Cancel no, and only the first of them is passed on. Enter presses
  // Cancel, so a key pressed by habit changes nothing.
  auto ask = [&props, &_n](std::string _yes, std::string _no) {
    // Both buttons share this one function object. It is swapped for null before it is called, so
    // a second press, or one from within the answer itself, finds nothing to run. A notice without
    // an answer runs nothing either.
    auto answer = std::make_shared<std::function<void(bool)>>(_n.answer);
    auto give = [answer](bool _choice) {
      if (auto once = std::exchange(*answer, nullptr)) once(_choice);
    };
    props->OKButtonText = std::move(_yes);
    props->CancelButtonText = std::move(_no);
    props->OnOK = [give] { give(true); };
    props->OnCancel = [give] { give(false); };
    props->CancelIsDefault = true;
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
      // Later gets no action here; ShowNextPopup adds the one that lets a next failure be shown.
      props->CancelButtonText = Pick({"Later", "稍后"}, zh);
      auto self = engine::Ref<JournalNotices>(this);
      props->OnOK = [self] {
        // Looked up at the press, because the popup may still be open when this component or the
        // database has gone.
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
    case JournalNotice::Kind::NotRead:
      props->Header = Pick({"Your journal could not be read", "日记无法读取"}, zh);
      props->Content = Replace(
          Pick({"{file} could not be read. It is left as it is and nothing is saved over it, so "
                "what you change now is not kept. Make the file readable again (or free its "
                "place), then start the app again.",
                "无法读取 {file}。该文件保持原样，不会被覆盖，因此现在所做的更改不会保留。"
                "请让该文件恢复可读（或腾出它的位置），然后重新启动应用。"},
               zh),
          "{file}", FileLink(kept));
      offerFolder();
      break;
    case JournalNotice::Kind::ConflictKept: {
      props->Header = Pick({"Changed on two devices", "两台设备上都有修改"}, zh);
      // The content is joined from two sentences: what was changed, worded by the count, and what
      // became of the versions, worded by whether a file was kept. The Chinese halves follow each
      // other directly, while the English second half brings its own leading space.
      const std::string what =
          _n.count == 1
              ? Pick({"A record was changed here and on your other device.",
                      "有 1 条记录在本设备和您的另一台设备上都被修改过。"},
                     zh)
              : Replace(Pick({"{count} records were changed here and on your other device.",
                              "有 {count} 条记录在本设备和您的另一台设备上都被修改过。"},
                             zh),
                        "{count}", std::to_string(_n.count));
      if (kept.empty()) {
        // The other versions could not be written (the log says why): nothing to point at.
        props->Content =
            what + Pick({" The version shown is kept; the other one could not be saved.",
                         "显示的版本已保留；另一个版本未能保存。"},
                        zh);
        // There is no folder to open, so neither button gets an action here.
        props->OKButtonText = Pick({"OK", "好"}, zh);
        props->CancelButtonText = Pick({"Close", "关闭"}, zh);
        break;
      }
      props->Content =
          what + Replace(_n.count == 1 ? Pick({" Both versions are kept: this one is shown, the "
                                               "other one is in {file}.",
                                               "两个版本都已保留：这里显示的是其中一个，另一个在 "
                                               "{file}。"},
                                              zh)
                                       : Pick({" Both versions are kept: these are shown, the "
                                               "others are in {file}.",
                                               "两个版本都已保留：这里显示的是其中一个，另一个在 "
                                               "{file}。"},
                                              zh),
                         "{file}", FileNameLink(kept));
      // The popup speaks of the records first, so the file is linked by its name alone; the button
      // and the link both use the whole path in kept.
      offerFolder();
      break;
    }
    case JournalNotice::Kind::CloudUnreadable:
      props->Header = Pick({"Your cloud copy cannot be read", "云端副本无法读取"}, zh);
      props->Content = Replace(
          Pick({"It is not a journal, so nothing was taken from it; it was kept as {file}. Replace "
                "it with this device's journal?",
                "它不是日记，因此没有载入任何内容；已保存为 {file}。要用本设备的日记替换它吗？"},
               zh),
          "{file}", FileNameLink(kept));
      // The question takes both buttons, so the kept file's folder is reached through the link in
      // the text. Yes passes true to the notice's answer; no, or closing the popup, passes false.
      ask(Pick({"Replace the cloud copy", "替换云端副本"}, zh), Pick({"Leave it", "保持不变"}, zh));
      break;
    case JournalNotice::Kind::BackUpAsk:
      props->Header = Pick({"Cloud backup", "云端备份"}, zh);
      // The account is not one of the app's own texts, so it goes through Literal before it joins
      // the rich text.
      props->Content = Replace(
          Pick({"Back up this device's journal to {account}? Its cloud copy is empty; this journal "
                "is uploaded there only if you choose Back up.",
                "要把本设备的日记备份到 {account} 吗？该账户的云端副本是空的；只有选择“备份”，"
                "这份日记才会上传到那里。"},
               zh),
          "{account}", engine::ui::RichText::Literal(_n.account));
      ask(Pick({"Back up", "备份"}, zh), Pick({"Not now", "暂不"}, zh));
      break;
    case JournalNotice::Kind::SignedOutNotBackedUp:
      props->Header = Pick({"Signed out", "已退出登录"}, zh);
      props->Content =
          _n.since == 0
              ? Pick({"Your latest changes could not be backed up before the sign-out. They are "
                      "kept on this device and go up to the cloud the next time you sign in with "
                      "this account.",
                      "最新的更改未能在退出登录前备份。它们保存在本设备上，下次用此账户登录时会"
                      "上传到云端。"},
                     zh)
              : Replace(Pick({"Your changes since {time} could not be backed up before the "
                              "sign-out. They are kept on this device and go up to the cloud the "
                              "next time you sign in with this account.",
                              "自 {time} 以来的更改未能在退出登录前备份。它们保存在本设备上，下次"
                              "用此账户登录时会上传到云端。"},
                             zh),
                        "{time}", LocalTimeText(_n.since, zh));
      props->OKButtonText = Pick({"OK", "好"}, zh);
      props->CancelButtonText = Pick({"Close", "关闭"}, zh);
      break;
    case JournalNotice::Kind::SavedAgain:
    case JournalNotice::Kind::MergedFromCloud:
    case JournalNotice::Kind::CloudBehind:
    case JournalNotice::Kind::CloudCaughtUp:
    case JournalNotice::Kind::CloudReadFailed:
      // These kinds have a toast in ToastFor, so OnNotice does not queue them for a popup.
      return nullptr;
  }
  // Set for every popup built here, whatever its buttons do. Other link ids are ignored, and so is
  // a notice without a kept file.
  props->OnLink = [kept, openFolderOf](const std::string& _id) {
    if (_id == FOLDER_LINK && !kept.empty()) openFolderOf(kept);
  };
  return props;
}

void JournalNotices::Start() {
  using Game::Common::Managers::GameManager;
  // Without a manager there is no database to listen to: database_ stays empty and no handler is
  // set.
  if (!GameManager::HasInstance()) return;
  database_ = GameManager::Instance()->Database();
  if (auto* database = database_.get()) {
    // The database keeps the handler, so it captures a Ref and checks it at each notice instead of
    // relying on a bare this.
    auto self = engine::Ref<JournalNotices>(this);
    database->SetNoticeHandler([self](const JournalNotice& _notice) {
      if (JournalNotices* notices = self.get()) notices->OnNotice(_notice);
    });
  }
}

void JournalNotices::OnDestroy() {
  // The database may have gone first; there is then no handler to take back.
  if (auto* database = database_.get()) database->SetNoticeHandler(nullptr);
}

void JournalNotices::OnNotice(const JournalNotice& _notice) {
  if (!frame) {
    // Nowhere to show it; the data manager has logged it. A question nobody can see is left alone.
    if (_notice.answer) _notice.answer(false);
    return;
  }
  // A journal that could not be read refuses every commit: told once at a time, as a failed save.
  const bool saveFailed = _notice.kind == JournalNotice::Kind::SaveFailed ||
                          _notice.kind == JournalNotice::Kind::NotRead;
  if (_notice.kind == JournalNotice::Kind::SavedAgain) {
    // A failure nobody has seen yet is over: it need not be shown any more.
    std::erase_if(waiting_, [](const Waiting& _w) { return _w.saveFailed; });
    saveFailedShown_ = false;
  }
  // The kind is decided here: a notice with a toast text never reaches waiting_, and any other
  // goes there with its failure mark.
  if (std::string toast = ToastFor(_notice); !toast.empty()) {
    toasts_.push_back(std::move(toast));
  } else {
    if (saveFailed) {
      // One popup per failure streak: the next failed commit does not stack another.
      if (saveFailedShown_) return;
      saveFailedShown_ = true;
    }
    waiting_.push_back({_notice, saveFailed});
  }
  // One routine serves both queues. If it is already running it finds the new entry on a later
  // pass; a second one would show things alongside it.
  if (!engine::Engine::HasCurrent() ||
      !engine::Engine::Current().IsRoutineRunning(this, "ShowWaiting"))
    StartCoroutine(ShowWaiting(), "ShowWaiting");
}

// Takes the folder by value, because the routine goes on after the caller's string may be gone.
// Its popup goes past waiting_ and shown_, as it has no answer to give. While it is the current
// window, FrameIsFree holds the waiting ones back.
engine::Routine JournalNotices::SayNoOpener(std::string _folder) {
  // Once the popup whose button asked has gone.
  do {
    co_await engine::NextFrame{};
  } while (!FrameIsFree());
  Lumo::UI::UIFrame* ui = frame.get();
  if (!ui) co_return;
  const bool zh = Chinese();
  const std::string where = engine::ui::RichText::Literal(_folder);
  ui->OpenWindow(ScreenId::PopupMesage,
                 std::make_shared<PopupMessageProperties>(
                     Pick({"Couldn't open the folder", "无法打开文件夹"}, zh),
                     Pick({"No program to show folders was found. The folder is here:\n",
                           "找不到可以显示文件夹的程序。文件夹在：\n"},
                          zh) +
                         where,
                     Pick({"OK", "好"}, zh), Pick({"Close", "关闭"}, zh), nullptr, nullptr));
}

bool JournalNotices::FrameIsFree() const {
  Lumo::UI::UIFrame* ui = frame.get();
  if (!ui) return false;
  // Not over another popup, and not while a window moves in or out.
  if (ui->CurrentWindow() == ScreenId::PopupMesage) return false;
  const auto* raycaster = ui->graphicRaycaster();
  // A disabled raycaster is the sign of a moving window; a frame without one gives no such sign
  // and counts as free.
  return !raycaster || raycaster->enabled();
}

bool JournalNotices::ToastIsFree() const {
  // The toast in front shows for its time (and its fades) before the next one replaces it.
  Lumo::UI::UIFrame* ui = frame.get();
  // The time covers toasts shown by this component, and the panel check also covers one opened
  // from elsewhere. The clock is the unscaled one, the same that sets toastFreeAt_.
  return ui && engine::Time::unscaledTime() >= toastFreeAt_ && !ui->IsPanelOpen(ScreenId::Toast);
}

void JournalNotices::SettleClosedPopups() {
  Lumo::UI::UIFrame* ui = frame.get();
  // Popups share one screen id, so each is recognised by the address of its properties. Without a
  // frame both lists are empty, and everything in shown_ counts as closed and is cancelled.
  const auto history = ui ? ui->WindowHistory() : std::vector<Lumo::UI::WindowHistoryEntry>{};
  const auto queue = ui ? ui->WindowQueue() : std::vector<Lumo::UI::WindowHistoryEntry>{};
  // Moves the popups still held to the front and the closed ones to the back, each group in its
  // old order; the result points at the first closed one.
  auto closed = std::stable_partition(shown_.begin(), shown_.end(), [&](const Shown& _s) {
    // Still up, or under a popup shown over it and coming back after that one.
    auto holds = [&_s](const Lumo::UI::WindowHistoryEntry& _e) {
      return _e.Properties().get() == _s.props.get();
    };
    return std::ranges::any_of(history, holds) || std::ranges::any_of(queue, holds);
  });
  // The closed popups leave shown_ before their actions run: OnCancel may answer a question, and
  // whatever that sets off may come back into this component. A popup whose button was pressed has
  // already acted and is skipped.
  std::vector<Shown> gone(std::make_move_iterator(closed), std::make_move_iterator(shown_.end()));
  shown_.erase(closed, shown_.end());
  for (const Shown& popup : gone)
    if (!*popup.pressed && popup.props->OnCancel) popup.props->OnCancel();
}

// Needs a waiting notice, which ShowWaiting checks before the call. The notice leaves the queue
// first, so it is not shown twice.
void JournalNotices::ShowNextPopup() {
  Waiting next = std::move(waiting_.front());
  waiting_.pop_front();
  auto props = PopupFor(next.notice);
  if (!props) return;
  if (next.saveFailed) {
    // Whichever way it closes, the next failure may be shown again.
    auto self = engine::Ref<JournalNotices>(this);
    // Holds whatever OK did before: the retry for SaveFailed, opening the folder for NotRead.
    auto retry = props->OnOK;
    props->OnOK = [self, retry] {
      if (JournalNotices* notices = self.get()) notices->saveFailedShown_ = false;
      if (retry) retry();
    };
    // Nothing is lost by overwriting this, since PopupFor sets no OnCancel for the two kinds
    // marked as failed saves.
    props->OnCancel = [self] {
      if (JournalNotices* notices = self.get()) notices->saveFailedShown_ = false;
    };
  }
  // Whether a button closed it: one gone without (Escape, all windows closed) was cancelled.
  auto pressed = std::make_shared<bool>(false);
  // Wraps both actions, even an empty one, so from here on either can be called without a check.
  // This comes after the failure handling above, whose actions are wrapped along with the rest.
  // SettleClosedPopups reads the shared flag to tell a press from a popup that just went away.
  for (std::function<void()>* action : {&props->OnOK, &props->OnCancel}) {
    *action = [pressed, run = std::move(*action)] {
      *pressed = true;
      if (run) run();
    };
  }
  Lumo::UI::UIFrame* ui = frame.get();
  if (!ui) {
    // Not shown, but settled as if cancelled: a question gets its no, and a failed save may be
    // announced again.
    props->OnCancel();
    return;
  }
  // Recorded with the same properties object that is opened below, because SettleClosedPopups
  // finds the window by that pointer.
  shown_.push_back({props, pressed});
  ui->OpenWindow(ScreenId::PopupMesage, props);
}

engine::Routine JournalNotices::ShowWaiting() {
  for (;;) {
    // Never inside the caller's own step (a screen that saves, then closes itself).
    co_await engine::NextFrame{};
    // Settled first in each pass, so that a popup closed since the last one has given its answer
    // before anything new is shown. A pass then shows at most one toast and one popup.
    SettleClosedPopups();
    Lumo::UI::UIFrame* ui = frame.get();
    if (ui && !toasts_.empty() && ToastIsFree()) {
      ui->ShowPanel(ScreenId::Toast,
                    std::make_shared<Lumo::UI::ToastMessageProperties>(toasts_.front()));
      toasts_.pop_front();
      // A toast shown at 20 s holds the next one back until 20.5 s plus HIDE_DELAY.
      toastFreeAt_ = engine::Time::unscaledTime() + Lumo::UI::ToastMessageController::HIDE_DELAY +
                     TOAST_FADES_SECONDS;
    }
    if (!waiting_.empty() && FrameIsFree()) {
      ShowNextPopup();
      // The popup becomes the current window by the next frame, before the next one waits.
      continue;
    }
    // Open popups count too. If the routine ended while one was up, nobody would see it close
    // without a button, and its question would stay unanswered until another notice came.
    if (waiting_.empty() && toasts_.empty() && shown_.empty()) co_return;
    // Looked at a few times a second: an idle app that waits for a popup to close stays idle.
    co_await engine::WaitForSecondsRealtime{0.25};
  }
}

}  // namespace Game::UI
