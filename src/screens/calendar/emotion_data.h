#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/event.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine {
class DateTime;
}
namespace engine::ui {
class DatePicker;
}
namespace Game::Model::Metadata {
class DayMoodAsset;
class LocalizationDataAsset;
}  // namespace Game::Model::Metadata

namespace Game::UI {

// One summary card of the calendar (positive or negative half): the shown day's first emotion and
// strength, and the shown month's average strength (or that the month has no entries).
class EmotionData : public engine::Component {
 public:
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;
  std::shared_ptr<const Game::Model::Metadata::DayMoodAsset> dayMoodAsset;
  engine::Ref<engine::ui::DatePicker> datePicker;
  // Raised by the card's add button; the layout connects it to the calendar's AddMoodClicked.
  engine::ui::Event<> parentFunctionCall;
  engine::Ref<engine::ui::Image> emotionBgImage;
  engine::Ref<engine::GameObject> addGO;
  engine::Ref<engine::GameObject> moodGO;
  engine::Ref<engine::ui::Image> emotionImage;
  bool isPositive = false;
  engine::Ref<engine::ui::Text> title;
  engine::Ref<engine::ui::Text> todaysMood;
  engine::Ref<engine::ui::Text> monthlyAverageMood;
  // Which day the card describes (see ShownDay).
  engine::Ref<engine::ui::Text> dayText;

  // The shown month's average strength of this half.
  void UpdateMonthlyEmotionData();
  // Bound to the card's add button.
  void AddMoodClicked();

 protected:
  void OnEnable() override;
};

// The one day of the cards, their add button and the grid's selection: the day picked, else today.
engine::DateTime ShownDay(const engine::ui::DatePicker* _picker);

// The card's date line: "Today · 18 Mar", "Yesterday · 17 Mar", "Mon · 16 Mar", with the year
// when it is not this year's ("Tue · 16 Dec 2025"); in Chinese "今天 · 3月18日" and "周二 ·
// 2025年12月16日".
std::string DayLineText(Game::Model::Metadata::LocalizationDataAsset* _texts,
                        const engine::DateTime& _day, const engine::DateTime& _today);

}  // namespace Game::UI
