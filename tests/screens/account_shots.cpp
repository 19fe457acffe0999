// Draws "Account and connection" with a few messages and a checked connection, in English and
// Chinese, for docs/screenshots/: account_shots <folder>. The pings are scripted and no Secret
// Service is asked, so nothing leaves the machine.
#include <cstdio>
#include <filesystem>
#include <string>

#include "account_fixture.h"
#include "platform/render/png.h"
#include "platform/services/secret_store.h"

namespace {

using accountscreen::AccountScreen;

bool Save(AccountScreen& _s, const std::filesystem::path& _folder, const std::string& _name) {
  _s.StepFor(0.5);
  const auto path = _folder / (_name + ".png");
  if (!engine::render::WritePngFile(path, _s.ui.Capture())) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

// Presses a button and answers its ping at once.
void Press(AccountScreen& _s, const std::string& _path) {
  _s.Tap("Body/Content/" + _path);
  _s.Step();
  _s.Answer(1);
  _s.StepFor(0.2);
}

bool Shots(const std::filesystem::path& _folder, const std::string& _language,
           const std::string& _suffix) {
  auto configuration = std::make_shared<Game::Common::ProjectConfiguration>();
  configuration->firebaseWebClientID = "journal-desktop";
  AccountScreen s(_language, configuration);
  s.Open();
  Press(s, "Google/Leave/SignOut");
  Press(s, "Google/Again/SignInSilently");
  Press(s, "Connection/Check");
  // Down to the end of the messages.
  s.ui.Wheel(testsupport::UiHarness::CentreOf(s.Find("Body")), -20);
  return Save(s, _folder, "account-messages-" + _suffix);
}

}  // namespace

int main(int _argc, char** _argv) {
  if (_argc != 2) {
    std::fprintf(stderr, "usage: account_shots <folder>\n");
    return 2;
  }
  engine::SecretStore::SetUnavailable(true);
  const std::filesystem::path folder = _argv[1];
  std::filesystem::create_directories(folder);
  bool ok = Shots(folder, "English", "en");
  ok &= Shots(folder, "Chinese", "zh");
  return ok ? 0 : 1;
}
