#pragma once

#include <string>
#include <string_view>

namespace engine {

// Facts about the running app and its file places. The places follow the XDG base directories and
// can be overridden (command-line flags, tests).
class Application {
 public:
  // The private writable folder (journal, exports): $XDG_DATA_HOME/moodjournal, else
  // $HOME/.local/share/moodjournal; empty when neither variable is set.
  static std::string persistentDataPath();
  // The read-only shipped data: the installed assets/ folder.
  static std::string streamingAssetsPath();
  // Preferences and user configuration: $XDG_CONFIG_HOME/moodjournal, else
  // $HOME/.config/moodjournal; empty when neither variable is set.
  static std::string configPath();
  // The variables to set when a place has no folder ("XDG_DATA_HOME or HOME"); empty when both
  // places have one.
  static std::string MissingPlacesVariable();
  // Scratch space: $XDG_CACHE_HOME/moodjournal.
  static std::string temporaryCachePath();

  static void SetPersistentDataPath(std::string _path);
  static void SetStreamingAssetsPath(std::string _path);
  static void SetConfigPath(std::string _path);
  static void SetTemporaryCachePath(std::string _path);

  static std::string productName();
  static std::string companyName();
  static std::string identifier();
  static std::string version();
  static std::string platform();  // "Linux", "Android", ...
  static std::string engineVersion();

  static bool isPlaying();
  // Asks the player to quit after the current frame; the quit hooks run before the loop ends.
  static void Quit(int _exitCode = 0);
  static bool isQuitRequested();
  static int exitCode();

  // Used by the player.
  static void SetPlaying(bool _playing);
  static void ResetQuitRequest();
};

std::string JoinPath(const std::string& _a, const std::string& _b);

}  // namespace engine
