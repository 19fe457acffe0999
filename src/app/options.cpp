/*
 * Turns the argument list into an Options value or one error message, and holds the usage text.
 * The parser walks the arguments once, left to right, and stops at the first it cannot accept. A
 * value comes after '=' or as the next argument, and a repeated option keeps its last value.
 * Nothing is looked up on disk, so whether a path exists or suits its purpose is for the caller to
 * check.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {
bool ParseSeconds(const std::string& _text, double& _out) {
  const char* begin = _text.data();
  const char* end = begin + _text.size();
  auto [ptr, ec] = std::from_chars(begin, end, _out);
  // The whole text must be one finite number: "5s" stops before the end, "inf" parses but is not
  // finite, and "+5" is an error for from_chars. A rejected number may already be in _out, which
  // does no harm because ParseOptions then drops its Options.
  return ec == std::errc() && ptr == end && std::isfinite(_out) && _out >= 0;
}
}  // namespace

std::string UsageText() {
  return "Usage: moodjournal [options]\n"
         "\n"
         "A personal mood journal.\n"
         "\n"
         "Options:\n"
         "  --help               Show this help and exit.\n"
         "  --version            Show the version and exit.\n"
         "  --headless           Run without a window (offscreen rendering).\n"
         "  --data-dir DIR       Private folder for the journal and exports\n"
         "                       (default: $XDG_DATA_HOME/moodjournal).\n"
         "  --config-dir DIR     Folder for preferences and user configuration\n"
         "                       (default: $XDG_CONFIG_HOME/moodjournal).\n"
         "  --assets-dir DIR     Folder of the shipped data (default: the installed assets).\n"
         "  --quit-after SECONDS Quit cleanly after this much real time.\n"
         "  --log-file PATH      Append the log to this file as well.\n"
         "  --script FILE        Play the steps of a script (taps, typing, waits, screenshots).\n";
}

ParseResult ParseOptions(const std::vector<std::string>& _args) {
  Options o;
  auto fail = [](std::string _message) { return ParseResult{std::nullopt, std::move(_message)}; };
  for (size_t i = 0; i < _args.size(); ++i) {
    std::string arg = _args[i];
    std::string value;
    bool hasInlineValue = false;
    if (arg.rfind("--", 0) == 0) {
      // Only the first '=' splits, so --log-file=a=b gives the value a=b.
      if (const size_t eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasInlineValue = true;
      }
    }
    // Advances the loop's own index when the value is the next argument, so that argument is not
    // read again as an option. It is taken even if it begins with dashes. An empty value counts as
    // missing in both forms.
    auto takeValue = [&](std::string& _target) -> bool {
      if (hasInlineValue) {
        _target = value;
      } else {
        if (i + 1 >= _args.size()) return false;
        _target = _args[++i];
      }
      return !_target.empty();
    };
    auto noValue = [&] { return !hasInlineValue; };

    if (arg == "--help" || arg == "-h") {
      if (!noValue()) return fail("option --help takes no value");
      o.help = true;
    } else if (arg == "--version") {
      if (!noValue()) return fail("option --version takes no value");
      o.version = true;
    } else if (arg == "--headless") {
      if (!noValue()) return fail("option --headless takes no value");
      o.headless = true;
    } else if (arg == "--data-dir") {
      if (!takeValue(o.dataDir)) return fail("option --data-dir needs a folder");
    } else if (arg == "--config-dir") {
      if (!takeValue(o.configDir)) return fail("option --config-dir needs a folder");
    } else if (arg == "--assets-dir") {
      if (!takeValue(o.assetsDir)) return fail("option --assets-dir needs a folder");
    } else if (arg == "--log-file") {
      if (!takeValue(o.logFile)) return fail("option --log-file needs a file path");
    } else if (arg == "--script") {
      if (!takeValue(o.scriptFile)) return fail("option --script needs a file path");
    } else if (arg == "--quit-after") {
      std::string seconds;
      if (!takeValue(seconds) || !ParseSeconds(seconds, o.quitAfter))
        return fail("option --quit-after needs a number of seconds (0 or more)");
    } else {
      // The argument as typed, including any "=value" already cut from arg.
      return fail("unknown option '" + _args[i] + "'");
    }
  }
  return {o, {}};
}

}  // namespace app
