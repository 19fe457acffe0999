#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace engine::render {
class RenderBackend;
}

namespace app {

// One line of a script.
struct ScriptStep {
  enum class Kind { Tap, Scroll, Type, Key, Wait, Screenshot, Quit };
  Kind kind = Kind::Wait;
  std::string argument;  // object path, text, key name or file
  double seconds = 0;    // wait; wheel lines for scroll
  int line = 0;          // in the script file, for messages
};

// Reads a script: one step a line, `#` starts a comment line, blank lines are skipped.
//   tap <object path>      press and release at the centre of the object ("Canvas/Windows/...");
//                          "Name[2]" in a path picks the third child of that name
//   scroll <lines> <object path>  mouse wheel over the object (positive: towards the end)
//   type <text>            text as the keyboard commits it (any Unicode)
//   key <name>             Enter, Escape, Tab, Backspace, Delete, Left, Right, Up, Down, Home, End,
//                          Space
//   wait <seconds>
//   screenshot <file.png>  the whole canvas, once the current frame is drawn
//   quit
// None, with `error` naming the line, when a line is not one of these.
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& _text, std::string* _error);

// Plays a script on the running loop, feeding its input through the backend as a user would, so
// the same steps work in a window and headless. A step that cannot run ends the app with exit
// code 3; the end of the script quits a headless run (a window stays open for the user).
class ScriptPlayer : public engine::Component {
 public:
  std::vector<ScriptStep> steps;
  engine::render::RenderBackend* backend = nullptr;

 protected:
  void Start() override;

 private:
  engine::Routine Play();
  bool Fail(const ScriptStep& _step, const std::string& _why);
};

}  // namespace app
