#pragma once

#include <memory>
#include <string>

#include "export/screenshot_handler.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/text.h"

namespace Game::Model::Metadata {
class LocalizationDataAsset;
}

namespace Game::UI {

// Tells the user how an export ended, on a dark pill near the bottom of the window: the file's
// name and its folder with a link that opens the folder, or what went wrong. It hides itself after
// a few seconds and whenever its window goes away.
class ExportNotice : public engine::Component {
 public:
  static constexpr double SHOWN_SECONDS = 8;

  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationDataAsset;
  engine::Ref<engine::ui::RichText> message;

  void Show(const Game::Common::ExportResult& _result);
  void Hide();

  // The text shown for a result in the current language (rich text, with the folder's link).
  std::string MessageFor(const Game::Common::ExportResult& _result) const;
  // A path for people: the home folder written as "~".
  static std::string ShortPath(const std::string& _path);
  // What to say when "Open folder" found no program to show the folder: where to go instead.
  static std::string NoOpenerText(const std::string& _folder, bool _chinese);
  // Says that for the folder of the last result shown (the link's failure calls it).
  void ShowOpenerFailed();

 protected:
  void OnDisable() override;

 private:
  engine::Routine HideLater();

  std::string folder_;
};

// Builds the notice as a child of `parent` (hidden), a pill `width` wide whose bottom edge stands
// `bottom` units above the parent's bottom edge.
ExportNotice* BuildExportNotice(
    engine::GameObject* _parent, float _width, float _bottom,
    const std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset>& _texts);

}  // namespace Game::UI
