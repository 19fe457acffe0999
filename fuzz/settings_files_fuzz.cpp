// The readers of the app's small settings files on any text: the reminder schedule and the user's
// configuration. Nothing may crash or run out of stack; a schedule that reads writes back as what
// it read, and the nesting check never passes what the JSON parser refuses.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/user_configuration.h"
#include "platform/core/json_check.h"
#include "platform/core/log.h"
#include "platform/notify/reminder_schedule.h"

namespace {

[[noreturn]] void Fail(const char* _what, const std::string& _detail) {
  std::fprintf(stderr, "%s: %s\n", _what, _detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size) {
  static const bool quiet = (engine::Debug::SetConsoleEcho(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(_data), _size);

  if (engine::CheckJsonText(text) && !nlohmann::json::accept(text))
    Fail("the check passed a text the parser refuses", text);

  std::string why;
  if (const auto schedule = engine::notify::ScheduleFromJson(text, &why)) {
    const std::string written = engine::notify::ToJson(*schedule);
    std::string again;
    const auto back = engine::notify::ScheduleFromJson(written, &again);
    if (!back) Fail("a schedule that was read does not read back", again + "\n" + written);
    if (engine::notify::ToJson(*back) != written)
      Fail("a schedule does not read back as it was written", written);
  } else if (why.empty()) {
    Fail("a schedule was refused without a reason", text);
  }

  const auto config = Lumo::Common::Utilities::UserConfiguration::Parse(text);
  for (const std::string& problem : config.problems)
    if (problem.empty()) Fail("a configuration problem without words", text);
  return 0;
}
