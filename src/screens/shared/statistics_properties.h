#pragma once

#include "platform/format/date_time.h"
#include "uiframe/controllers/screen_properties.h"

namespace Game::UI {

// What the statistics window is opened with. The window reads only CalledFromCalender: opened
// from the calendar it charts the whole record of the active profile at once.
class StatisticsProperties : public Lumo::UI::WindowProperties {
 public:
  StatisticsProperties() = default;
  StatisticsProperties(const engine::DateTime& _fromDate, const engine::DateTime& _toDate)
      : FromDate(_fromDate), ToDate(_toDate) {}
  explicit StatisticsProperties(bool _calledFromCalender)
      : CalledFromCalender(_calledFromCalender) {}

  engine::DateTime FromDate;
  engine::DateTime ToDate;
  bool CalledFromCalender = false;
};

}  // namespace Game::UI
