#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "storage/manager/database_helper.h"

namespace Game::Model::Metadata {
class LocalizationDataAsset;
}
namespace Lumo::UI {
class UIFrame;
class PopupMessageProperties;
}  // namespace Lumo::UI

namespace Game::UI {

// Tells the user what the data manager says about the journal's file and its cloud copy: a popup
// when a save failed (with Retry), when the file was set aside or partly read, when records were
// changed on two devices (naming the kept file, with a link to its folder) or when a folder stands
// in the journal's place; a question when the cloud copy holds no journal or the account's copy is
// empty; a toast once saving works again, when entries came in from another device and when the
// cloud copy falls behind or catches up. Popups wait for the one before them, toasts too, and a
// failed save that is already being shown is not shown twice. A question is answered exactly once:
// by its buttons, and a popup closed without them (Escape) counts as Cancel.
class JournalNotices : public engine::Component {
 public:
  engine::Ref<Lumo::UI::UIFrame> frame;
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localization;

  // Takes a notice in: what the data manager's notice handler calls.
  void OnNotice(const Game::DAL::JournalNotice& _notice);
  // What the popup for a notice says, in the current language; null for the ones a toast tells.
  // A question's OK and Cancel answer it, the first of them only (also used by the tests).
  std::shared_ptr<Lumo::UI::PopupMessageProperties> PopupFor(const Game::DAL::JournalNotice& _n);
  // The toast's line for a notice, in the current language; "" for the ones a popup tells.
  std::string ToastFor(const Game::DAL::JournalNotice& _n) const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine ShowWaiting();
  // "Open folder" found no desktop opener: a popup says where the folder is.
  engine::Routine SayNoOpener(std::string _folder);
  void ShowNextPopup();
  // A popup that is gone without a button pressed was cancelled.
  void SettleClosedPopups();
  bool FrameIsFree() const;
  bool ToastIsFree() const;
  bool Chinese() const;

  struct Waiting {
    Game::DAL::JournalNotice notice;
    bool saveFailed = false;
  };
  // A popup on screen (or under another one, to come back): its properties, and whether one of
  // its buttons was pressed.
  struct Shown {
    std::shared_ptr<Lumo::UI::PopupMessageProperties> props;
    std::shared_ptr<bool> pressed;
  };
  std::deque<Waiting> waiting_;
  std::vector<Shown> shown_;
  std::deque<std::string> toasts_;
  double toastFreeAt_ = 0;        // unscaled time the toast shown last is gone by
  bool saveFailedShown_ = false;  // the save-failed popup is up or waiting
  engine::Ref<Game::DAL::DatabaseHelper> database_;
};

}  // namespace Game::UI
