#pragma once

#include <deque>
#include <memory>
#include <string>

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

// Tells the user what the data manager says about the journal's file: a popup when a save failed
// (with Retry), when the file was set aside or partly read (naming the kept file, with a link to
// its folder) or when a folder stands in its place; a toast once saving works again. Popups wait
// for the one before them, and a failed save that is already being shown is not shown twice.
class JournalNotices : public engine::Component {
 public:
  engine::Ref<Lumo::UI::UIFrame> frame;
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localization;

  // What the popup for a notice says, in the current language (also used by the tests).
  std::shared_ptr<Lumo::UI::PopupMessageProperties> PopupFor(const Game::DAL::JournalNotice& _n);
  std::string SavedAgainText() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnNotice(const Game::DAL::JournalNotice& _notice);
  engine::Routine ShowWaiting();
  bool FrameIsFree() const;
  bool Chinese() const;

  struct Waiting {
    Game::DAL::JournalNotice notice;
    bool saveFailed = false;
  };
  std::deque<Waiting> waiting_;
  bool saveFailedShown_ = false;  // the save-failed popup is up or waiting
  engine::Ref<Game::DAL::DatabaseHelper> database_;
};

}  // namespace Game::UI
