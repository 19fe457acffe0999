#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for.
struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string dataDir;
  std::string configDir;
  std::string assetsDir;
  std::string logFile;
  std::string scriptFile;
  double quitAfter = -1;  // seconds; < 0: run until the window closes
};

struct ParseResult {
  std::optional<Options> options;  // empty on error
  std::string error;               // what was wrong, for the user
};

ParseResult ParseOptions(const std::vector<std::string>& _args);
std::string UsageText();

}  // namespace app
