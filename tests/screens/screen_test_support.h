#pragma once

#include <memory>

#include "journal/records/gamestate.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/format/date_time.h"
#include "platform/render/text/text_service.h"
#include "platform/ui/text.h"
#include "screens/shared/base_window.h"
#include "storage/manager/database_helper.h"
#include "storage/manager/game_manager.h"
#include "uiframe/frame/screen_id.h"
#include "uiframe/messages/toast_message_controller.h"

namespace screentest {

// "Now" for screen tests: starts at a local wall time and moves on with the engine's clock, so
// countdowns and day changes follow the stepped frames.
class LocalNow {
 public:
  explicit LocalNow(engine::Clock& _clock) : clock_(_clock) {}
  ~LocalNow() { engine::SetNowOverride(nullptr); }
  LocalNow(const LocalNow&) = delete;
  LocalNow& operator=(const LocalNow&) = delete;

  void StartAt(const engine::DateTime& _localNow) {
    utcStart_ =
        engine::DateTime::SpecifyKind(_localNow, engine::DateTimeKind::Local).ToUniversalTime();
    clockStart_ = clock_.Now();
    engine::SetNowOverride([this] {
      return engine::DateTime::SpecifyKind(utcStart_.AddSeconds(clock_.Now() - clockStart_),
                                           engine::DateTimeKind::Utc);
    });
  }
  // Moves "now" on without running frames (time away from the app, ids kept apart).
  void JumpAhead(double _milliseconds) { utcStart_ = utcStart_.AddMilliseconds(_milliseconds); }

 private:
  engine::Clock& clock_;
  engine::DateTime utcStart_;
  double clockStart_ = 0;
};

// The composition root holding `_journal` (none: the journal is not loaded yet). Its data manager
// stays inactive, so its start never replaces the journal with a file, but commits still reach it
// and it writes them.
inline Game::Common::Managers::GameManager* MakeCompositionRoot(
    std::shared_ptr<Game::Model::Metadata::Gamestate> _journal) {
  auto* managerObject = engine::GameObject::Create("GameManager");
  auto* manager = managerObject->AddComponent<Game::Common::Managers::GameManager>();
  auto* databaseObject = engine::GameObject::Create("Database", managerObject);
  databaseObject->SetActive(false);
  auto* database = databaseObject->AddComponent<Game::DAL::DatabaseHelper>();
  manager->databaseHelper = database;
  database->gameState = std::move(_journal);
  return manager;
}

// Whether `_label`, laid out in its box, keeps to one line that fits the box's width and ends a
// text too long for it in "…" (what a typed name must do instead of running into its neighbours).
inline bool CutToOneLine(const engine::ui::TextBase* _label) {
  const auto layout = _label ? _label->CurrentLayout() : nullptr;
  return layout && layout->truncated && layout->lines.size() == 1 &&
         layout->size.w <= layout->box.w + 0.5f && _label->ellipsis();
}

// The line the frame's toast shows while it is up; "" while it is hidden.
inline std::string ShownToast(const engine::GameObject* _canvas) {
  auto* toast =
      _canvas ? _canvas->GetComponentInChildren<Lumo::UI::ToastMessageController>() : nullptr;
  return toast && toast->messageText ? toast->messageText->text() : std::string();
}

// The main menu as the windows under test see it: a window to go back to, nothing more.
class MenuStandIn : public Game::UI::BaseWindow<> {
 protected:
  engine::Routine CloseCoroutine() override {
    return CloseAtEndOfFrame(Lumo::UI::ScreenId::MainMenuUI);
  }
};

// Registers the stand-in as the prefab "test/MainMenu", the main menu of the fixtures' frames.
inline void RegisterMenuStandIn() {
  engine::Resources::Register("test/MainMenu",
                              engine::Prefab{"MainMenu", [](engine::GameObject& _r) {
                                               _r.rect().Stretch();
                                               _r.AddComponent<MenuStandIn>();
                                             }});
}

}  // namespace screentest
