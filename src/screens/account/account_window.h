#pragma once

#include <memory>
#include <string>

#include "cloud/game_google_sign_in.h"
#include "common/internet_check.h"
#include "journal/localization/localization_data_asset.h"
#include "platform/core/object.h"
#include "platform/services/ping.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/shared/base_window.h"

namespace Game::UI {

// "Account and connection": the Google sign-in panel's buttons and its last messages, and a
// connectivity check the user starts by hand. Nothing here runs by itself: the ping goes out
// only when a button is pressed.
class AccountWindow : public BaseWindow<> {
 public:
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;
  engine::Ref<Game::Google::SignIn::GameGoogleSignIn> signIn;
  engine::Ref<engine::ui::Text> help;
  engine::Ref<engine::ui::Text> noMessages;
  engine::Ref<engine::ui::Text> pingNote;
  engine::Ref<engine::ui::Button> checkButton;
  engine::Ref<engine::ui::Text> connectionResult;

  void CheckConnectionClicked();
  // The panel has a new message: the placeholder goes and the text takes the height it needs.
  void OnStatusChanged();
  void Back() { Close(); }
  bool IsChecking() const { return check_ != nullptr; }

 protected:
  void OnEnable() override;
  engine::Routine CloseCoroutine() override;

 private:
  std::string Localized(Game::Model::Metadata::LocalizationKey _key) const;
  bool Chinese() const;
  // Why the configured address is not pinged, for the user.
  std::string RefusalText() const;
  void ShowResult(const std::string& _text);

  engine::PingAddress pingAddress_;
  std::shared_ptr<Lumo::Common::Utilities::InternetCheck> check_;
};

}  // namespace Game::UI
