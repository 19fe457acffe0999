#pragma once

#include <string>

namespace engine::ui {

// The system clipboard when a window system is there, else a clipboard inside the process (so
// copy and paste still work headless and in tests).
class Clipboard {
 public:
  static void SetText(const std::string& _text);
  static std::string GetText();
};

}  // namespace engine::ui
