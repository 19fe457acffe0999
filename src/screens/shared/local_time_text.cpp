/*
 * Turns an epoch timestamp into date text on the device's clock, written in Chinese or US English
 * style.
 */
#include "screens/shared/local_time_text.h"

#include "common/utility.h"
#include "platform/format/culture.h"
#include "platform/format/date_format.h"

namespace Game::UI {

std::string LocalTimeText(std::uint64_t _millisecondsSinceEpoch, bool _chinese) {
  using Lumo::Common::Utilities::Utility;
  const engine::DateTime at =
      Utility::DateTimeFromUnixTimestampMilliseconds(_millisecondsSinceEpoch).ToLocalTime();
  // Formats the local time, so the day may differ from the UTC day.
  return engine::MomentText(
      at, _chinese ? engine::Culture::ChineseSimplified() : engine::Culture::EnglishUnitedStates());
}

}  // namespace Game::UI
