#include "screens/mood_view/emotion_view_controller.h"

#include "common/game_logger.h"
#include "common/utility.h"
#include "journal/catalog/day_mood_asset.h"
#include "journal/localization/localization_data_asset.h"
#include "journal/records/gamestate.h"
#include "screens/shared/edit_countdown.h"
#include "screens/shared/loaded_journal.h"
#include "uiframe/frame/ui_frame.h"
#include "uiframe/messages/toast_message_controller.h"

namespace Game::UI {

using Game::Model::Metadata::Translations;
using Lumo::Common::GameLogger;
using Lumo::Common::Utilities::Utility;
using Lumo::UI::ScreenId;

void EmotionViewController::OnPropertiesSet() {
  BaseWindow<EmotionViewProperties>::OnPropertiesSet();
  if (Properties()) LoadData(Properties()->SelectedDate);
}

void EmotionViewController::OnApplicationPause(bool _paused) {
  if (!_paused && isActiveAndEnabled()) ShowRemainingTime();
}

void EmotionViewController::LoadData(const engine::DateTime& _date) {
  auto* state = LoadedJournal();
  if (!state) return;
  dayMoodShown = state->ExpressionOfDay(_date, 0);
  if (!dayMoodShown) return;  // the window keeps what it showed
  if (auto* half = positiveMoods.get()) half->SetData(dayMoodShown->PositiveMood());
  if (auto* half = negativeMoods.get()) half->SetData(dayMoodShown->NegativeMood());
  if (auto* label = date.get()) {
    const engine::DateTime& day = dayMoodShown->ExpressionDate();
    label->SetText(dayMoodAsset ? dayMoodAsset->WriteDate(day.Year(), day.Month(), day.Day())
                                : day.ToString("yyyy/MM/dd"));
  }
  if (auto* label = profileName.get()) {
    const auto active = state->ActiveProfile();
    label->SetText(active && active->ProfileName() ? *active->ProfileName() : std::string());
  }
  if (auto* scroll = bodyScroll.get()) scroll->SetVerticalNormalizedPosition(0);
  ShowRemainingTime();
}

void EmotionViewController::ModifyShownMood() {
  if (!dayMoodShown) return;
  if (auto* frame = Frame())
    frame->OpenWindow(ScreenId::EmotionModify,
                      std::make_shared<EmotionViewProperties>(dayMoodShown->ExpressionDate()));
}

void EmotionViewController::ExportAsPNG() {
  GameLogger::Log(this, "EmotionViewController-ExportAsPNG clicked");
  // The picture export arrives with the export feature; until then say so instead of failing.
  auto* frame = Frame();
  if (!frame || !frame->IsScreenRegistered(ScreenId::Toast)) return;
  const bool chinese =
      localizationDataAsset && localizationDataAsset->CurrentLanguage() == Translations::Chinese;
  frame->ShowPanel(ScreenId::Toast,
                   std::make_shared<Lumo::UI::ToastMessageProperties>(
                       chinese ? "图片导出即将推出" : "Saving as a picture is coming soon"));
}

void EmotionViewController::ShowRemainingTime() {
  auto* timer = countDownUpdate.get();
  bool counting = false;
  if (dayMoodShown && dayMoodAsset) {
    const uint64_t now = Utility::GetCurrentUnixTimestampMilliseconds();
    if (dayMoodAsset->CanEdit(dayMoodShown->AddedAt(), now) && timer) {
      timer->StopCounting();
      timer->StartCounting(
          static_cast<double>(dayMoodAsset->RemainingEditSeconds(dayMoodShown->AddedAt(), now)), 0,
          false, [this](bool _isCounting, std::string _timeInText) {
            OnTimeEnd(_isCounting, std::move(_timeInText));
          });
      counting = true;
    }
  }
  if (!counting && timer && timer->keepCounting) timer->StopCounting();
  if (auto* button = modifyShownMood.get()) button->SetActive(counting);
}

void EmotionViewController::OnTimeEnd(bool _isCounting, std::string _timeInText) {
  if (!_isCounting) {
    ShowRemainingTime();
    return;
  }
  if (auto* label = remainingTimeInModification.get())
    label->SetText(EditButtonText(localizationDataAsset, _timeInText));
}

void EmotionViewController::Close() {
  dayMoodShown.reset();
  BaseWindow<EmotionViewProperties>::Close();
}

}  // namespace Game::UI
