#include "screens/shared/local_time_text.h"

#include "common/utility.h"
#include "platform/format/date_format.h"

namespace Game::UI {

std::string LocalTimeText(std::uint64_t _millisecondsSinceEpoch, bool _chinese) {
  using Lumo::Common::Utilities::Utility;
  const engine::DateTime at =
      Utility::DateTimeFromUnixTimestampMilliseconds(_millisecondsSinceEpoch).ToLocalTime();
  if (!_chinese) return engine::FormatDateTime(at, "ddd, MMM dd, yyyy hh:mm tt");
  return std::to_string(at.Year()) + "年" + std::to_string(at.Month()) + "月" +
         std::to_string(at.Day()) + "日 " + engine::FormatDateTime(at, "HH:mm");
}

}  // namespace Game::UI
