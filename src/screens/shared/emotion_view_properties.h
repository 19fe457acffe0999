#pragma once

#include "platform/format/date_time.h"
#include "uiframe/controllers/screen_properties.h"

namespace Game::UI {

// The day a mood window works on (a date at midnight), for the mood editor and the mood view.
class EmotionViewProperties : public Lumo::UI::WindowProperties {
 public:
  // A template's starting properties: today.
  EmotionViewProperties() : SelectedDate(engine::DateTime::Today()) {}
  explicit EmotionViewProperties(const engine::DateTime& _selectedDate)
      : SelectedDate(_selectedDate) {}

  engine::DateTime SelectedDate;
};

}  // namespace Game::UI
