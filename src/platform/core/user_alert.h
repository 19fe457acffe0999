#pragma once

#include <functional>
#include <string>

namespace engine {

// Tells the user what the app cannot show on its own screens, because it refuses to start or is
// quitting: always on stderr ("moodjournal: ..."), and also in a message box once the window
// system installs one.
class UserAlert {
 public:
  static void Show(const std::string& _title, const std::string& _message);

  using Presenter = std::function<void(const std::string& _title, const std::string& _message)>;
  // Null: stderr alone.
  static void SetPresenter(Presenter _presenter);
};

}  // namespace engine
