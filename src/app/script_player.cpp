/*
 * Turns a script's text into steps and plays them against the running app as input events.
 * ParseScript checks each line up front and gives up at the first bad one, so Play can rely on
 * well-formed arguments. Play is a coroutine that looks objects up by path when their step comes,
 * pushes events into the backend and yields frames so the app can react before the next step. A
 * step that cannot run goes through Fail, which asks the app to quit, and the coroutine then ends
 * itself.
 */
#include "app/script_player.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/png.h"
#include "platform/render/render_backend.h"
#include "platform/ui/canvas_system.h"

namespace app {

namespace {

constexpr int SCRIPT_FAILED = 3;

// The carriage return is trimmed as well, because getline leaves it at the end of each line in a
// file with CRLF line ends.
std::string Trim(const std::string& _text) {
  const auto first = _text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = _text.find_last_not_of(" \t\r");
  return _text.substr(first, last - first + 1);
}

// Text from the script as it may be shown in a message: control bytes and bytes that are no
// UTF-8 written as \xNN, so a stray binary line cannot garble the terminal it is printed on.
std::string Shown(std::string_view _text) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  auto escape = [&](unsigned char _c) {
    out += "\\x";
    out += HEX[_c >> 4];
    out += HEX[_c & 15];
  };
  for (std::size_t i = 0; i < _text.size();) {
    const auto c = static_cast<unsigned char>(_text[i]);
    // The length of the UTF-8 sequence by its lead byte. Continuation bytes (80 to BF), C0, C1 and
    // F5 upwards cannot start one and get 0, which means escape.
    std::size_t length = c < 0x80                 ? 1
                         : c >= 0xC2 && c <= 0xDF ? 2
                         : c >= 0xE0 && c <= 0xEF ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 0;
    // A sequence cut short or broken by a wrong byte is escaped one byte at a time. E2 82 at the
    // end of the text has length 3 but no third byte, so it comes out as \xe2\x82. Setting length
    // to 0 also ends this loop.
    for (std::size_t k = 1; k < length; ++k)
      if (i + k >= _text.size() || (static_cast<unsigned char>(_text[i + k]) & 0xC0) != 0x80)
        length = 0;
    if (length == 1 && (c < 0x20 || c == 0x7F)) length = 0;
    if (length == 0) {
      escape(c);
      ++i;
      continue;
    }
    out.append(_text.substr(i, length));
    i += length;
  }
  return out;
}

// Names match exactly, case included. ParseScript uses the result to refuse unknown names, and
// Play to get the key itself.
std::optional<engine::Key> ParseKey(const std::string& _name) {
  struct Named {
    const char* name;
    engine::Key key;
  };
  static const Named KEYS[] = {
      {"Enter", engine::Key::Enter},   {"Escape", engine::Key::Escape},
      {"Tab", engine::Key::Tab},       {"Backspace", engine::Key::Backspace},
      {"Delete", engine::Key::Delete}, {"Left", engine::Key::Left},
      {"Right", engine::Key::Right},   {"Up", engine::Key::Up},
      {"Down", engine::Key::Down},     {"Home", engine::Key::Home},
      {"End", engine::Key::End},       {"Space", engine::Key::Space},
  };
  for (const Named& k : KEYS)
    if (_name == k.name) return k.key;
  return std::nullopt;
}

// One path segment: a name and which of the children with that name ("Row[2]": the third).
std::pair<std::string, int> Segment(std::string_view _part) {
  // The shortest part with an index has four characters, as in "a[0]". A part whose brackets hold
  // no whole number is taken as a plain name with index 0.
  if (_part.size() > 3 && _part.back() == ']') {
    const auto open = _part.rfind('[');
    int index = 0;
    // For "Row[2]" open is 3 and the size 6, so this takes one character from position 4. Without
    // a '[' the npos wraps round to a start of 0, which stays in range; the check on open below
    // then rejects the result.
    const auto digits = _part.substr(open + 1, _part.size() - open - 2);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (open != std::string_view::npos && ec == std::errc() && end == digits.data() + digits.size())
      return {std::string(_part.substr(0, open)), index};
  }
  return {std::string(_part), 0};
}

// An object by path from a scene root, inactive ones included, in the loaded scenes. Pooled rows
// share a name, so a segment may pick the n-th of them: "Emotions/EmotionEntry(Clone)[2]".
engine::GameObject* FindByPath(const std::string& _path) {
  std::vector<std::string_view> parts;
  std::string_view rest = _path;
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    parts.push_back(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  if (parts.empty()) return nullptr;
  const auto [rootName, rootIndex] = Segment(parts[0]);
  // Counts matching roots across the loaded scenes together, so an index on the first segment can
  // reach into a later scene.
  int seen = 0;
  for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
      // The counter moves only when the name matches, because || stops at the first true side.
      // With rootIndex 1 the first match is passed over and the second taken.
      if (root->name() != rootName || seen++ != rootIndex) continue;
      engine::GameObject* at = root;
      for (size_t i = 1; at && i < parts.size(); ++i) {
        const auto [name, index] = Segment(parts[i]);
        engine::GameObject* next = nullptr;
        int count = 0;
        for (engine::GameObject* child : at->children())
          if (child->name() == name && count++ == index) {
            next = child;
            break;
          }
        at = next;
      }
      // The chosen root settles the search: if a later segment is not found under it, the result
      // is null and no other root is tried.
      return at;
    }
  return nullptr;
}

engine::PlatformEvent Pointer(engine::PlatformEvent::Type _type, engine::Vector2 _at) {
  engine::PlatformEvent e;
  e.type = _type;
  e.x = _at.x;
  e.y = _at.y;
  e.button = 1;
  return e;
}

}  // namespace

// The first bad line ends the parse with no steps at all, so a script never runs halfway up to a
// typing error.
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& _text, std::string* _error) {
  std::vector<ScriptStep> steps;
  std::istringstream in(_text);
  std::string raw;
  int lineNumber = 0;
  auto fail = [&](const std::string& _why) {
    if (_error) *_error = "line " + std::to_string(lineNumber) + ": " + _why;
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    ++lineNumber;
    const std::string line = Trim(raw);
    // A # counts only as the first character after the indent; further along it belongs to the
    // argument.
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find_first_of(" \t");
    const std::string verb = line.substr(0, space);
    // A verb standing alone needs its own case: npos + 1 is 0, and the verb itself would become
    // the argument.
    const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space + 1));
    ScriptStep step;
    step.line = lineNumber;
    step.argument = rest;
    if (verb == "tap") {
      if (rest.empty()) return fail("tap needs an object path");
      step.kind = ScriptStep::Kind::Tap;
    } else if (verb == "scroll") {
      const auto gap = rest.find_first_of(" \t");
      const std::string amount = rest.substr(0, gap);
      double lines = 0;
      // from_chars accepts "inf" and "nan", hence the isfinite test. As rest is trimmed, a gap in
      // it means that a path follows.
      const auto [end, ec] = std::from_chars(amount.data(), amount.data() + amount.size(), lines);
      if (ec != std::errc() || end != amount.data() + amount.size() || !std::isfinite(lines) ||
          gap == std::string::npos)
        return fail("scroll needs a number of lines and an object path");
      step.kind = ScriptStep::Kind::Scroll;
      step.seconds = lines;
      step.argument = Trim(rest.substr(gap + 1));
    } else if (verb == "type") {
      // Everything after the first space is typed as written, inner spaces included.
      step.kind = ScriptStep::Kind::Type;
      // The line was trimmed before, so spaces at its end are lost, while further spaces in front
      // stay: "type  hi" with two spaces types " hi".
      step.argument = space == std::string::npos ? "" : line.substr(space + 1);
      if (step.argument.empty()) return fail("type needs a text");
    } else if (verb == "key") {
      if (!ParseKey(rest)) return fail("unknown key '" + Shown(rest) + "'");
      step.kind = ScriptStep::Kind::Key;
    } else if (verb == "wait") {
      double seconds = -1;
      const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), seconds);
      if (ec != std::errc() || end != rest.data() + rest.size() || !std::isfinite(seconds) ||
          seconds < 0)
        return fail("wait needs a number of seconds, not '" + Shown(rest) + "'");
      step.kind = ScriptStep::Kind::Wait;
      step.seconds = seconds;
    } else if (verb == "screenshot") {
      if (rest.empty()) return fail("screenshot needs a file name");
      step.kind = ScriptStep::Kind::Screenshot;
    } else if (verb == "quit") {
      if (!rest.empty()) return fail("quit takes nothing after it");
      step.kind = ScriptStep::Kind::Quit;
    } else {
      return fail("unknown step '" + Shown(verb) + "'");
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

// steps and backend must be set before this runs, and steps must stay untouched while Play runs,
// since it holds references into the vector across frames.
void ScriptPlayer::Start() {
  StartCoroutine(Play(), "Play");
}

// Quit is only requested here and control comes back, so Play must still co_return after each
// call.
bool ScriptPlayer::Fail(const ScriptStep& _step, const std::string& _why) {
  engine::Debug::LogError("Script line " + std::to_string(_step.line) + ": " + _why);
  engine::Application::Quit(SCRIPT_FAILED);
  return false;
}

engine::Routine ScriptPlayer::Play() {
  // Let the first frame of the scene be drawn before the first step.
  co_await engine::NextFrame{};
  for (const ScriptStep& step : steps) {
    switch (step.kind) {
      case ScriptStep::Kind::Tap: {
        engine::GameObject* target = FindByPath(step.argument);
        if (!target) {
          Fail(step, "no object at " + Shown(step.argument));
          co_return;
        }
        if (!target->activeInHierarchy()) {
          Fail(step, Shown(step.argument) + " is not shown");
          co_return;
        }
        // Everything needed from the target is read before the first co_await; afterwards just the
        // point is used, so the app may destroy the object in response to the press.
        const engine::Vector2 at = target->rect().WorldRect().center();
        const engine::render::SizeI canvas = backend->renderer().canvasSize();
        if (at.x < 0 || at.y < 0 || at.x >= canvas.w || at.y >= canvas.h) {
          Fail(step, step.argument + " is outside the canvas (scroll to it first)");
          co_return;
        }
        // Something drawn over the object takes the tap; say so, since the step then does nothing.
        if (auto* ui = engine::ui::CanvasSystem::Current()) {
          // A hit on a descendant, such as the label inside a button, counts as a hit on the
          // target. Any other object on top gives a warning, and the tap is still sent.
          engine::GameObject* hit = ui->RaycastTop(at);
          if (hit && hit != target && !hit->IsChildOf(target))
            engine::Debug::LogWarning("Script line " + std::to_string(step.line) + ": the tap on " +
                                      step.argument + " lands on " + hit->Path());
        }
        // Press and release go into separate frames so the app sees the button held in between,
        // and the frame after the release lets it react before the next step.
        backend->Push(Pointer(engine::PlatformEvent::Type::PointerDown, at));
        co_await engine::NextFrame{};
        backend->Push(Pointer(engine::PlatformEvent::Type::PointerUp, at));
        co_await engine::NextFrame{};
        break;
      }
      case ScriptStep::Kind::Scroll: {
        engine::GameObject* target = FindByPath(step.argument);
        if (!target || !target->activeInHierarchy()) {
          Fail(step, "no shown object at " + Shown(step.argument));
          co_return;
        }
        engine::PlatformEvent e =
            Pointer(engine::PlatformEvent::Type::Wheel, target->rect().WorldRect().center());
        // Wheel lines count up = away from the user; a script's positive lines go down the page.
        e.dy = static_cast<float>(-step.seconds);
        backend->Push(e);
        co_await engine::NextFrame{};
        break;
      }
      case ScriptStep::Kind::Type: {
        engine::PlatformEvent e;
        e.type = engine::PlatformEvent::Type::TextInput;
        e.text = step.argument;
        backend->Push(std::move(e));
        co_await engine::NextFrame{};
        break;
      }
      case ScriptStep::Kind::Key: {
        engine::PlatformEvent e;
        e.type = engine::PlatformEvent::Type::KeyDown;
        // Dereferenced without a test because ParseScript lets only known names through; steps
        // filled in by other code must keep to that.
        e.key = *ParseKey(step.argument);
        backend->Push(e);
        co_await engine::NextFrame{};
        e.type = engine::PlatformEvent::Type::KeyUp;
        backend->Push(e);
        co_await engine::NextFrame{};
        break;
      }
      case ScriptStep::Kind::Wait:
        co_await engine::WaitForSecondsRealtime{step.seconds};
        break;
      case ScriptStep::Kind::Screenshot: {
        // The canvas is marked for redrawing, then a frame passes and the next one is awaited to
        // its end, so the pixels read are from a finished drawing.
        if (auto* ui = engine::ui::CanvasSystem::Current()) ui->MarkDirty();
        co_await engine::NextFrame{};
        co_await engine::WaitForEndOfFrame{};
        engine::render::Renderer& renderer = backend->renderer();
        const engine::render::SizeI size = renderer.canvasSize();
        std::string error;
        if (!engine::render::WritePngFile(step.argument,
                                          renderer.ReadPixels({0, 0, size.w, size.h}), &error)) {
          Fail(step, "cannot write " + step.argument + ": " + error);
          co_return;
        }
        engine::Debug::Log("Script screenshot " + step.argument);
        break;
      }
      case ScriptStep::Kind::Quit:
        engine::Application::Quit(0);
        co_return;
    }
  }
  // Reached only when the steps ran out. Failed steps and quit have left through co_return, so
  // this 0 cannot replace the failure's exit code.
  if (backend && backend->headless()) engine::Application::Quit(0);
}

}  // namespace app
