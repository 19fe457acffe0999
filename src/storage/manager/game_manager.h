#pragma once

#include <memory>
#include <string_view>

#include "common/singleton.h"
#include "storage/manager/database_helper.h"

namespace Game::Common {
class ProjectConfiguration;
}
namespace Game::Model::Metadata {
class LocalizationDataAsset;
}
namespace Lumo::Common::Utilities {
class ReportEmail;
}

namespace Game::Common::Managers {

// The composition root: holds the data manager, the configuration, the report e-mail and the
// localisation table, and hands them out.
class GameManager : public Lumo::Common::Utilities::Singleton<GameManager> {
 public:
  static constexpr std::string_view DATE_TIME_FORMAT = "yyyyMMddHHmmss";

  engine::Ref<Game::DAL::DatabaseHelper> databaseHelper;
  std::shared_ptr<const Game::Common::ProjectConfiguration> projectConfiguration;
  engine::Ref<Lumo::Common::Utilities::ReportEmail> reportEmail;
  std::shared_ptr<Game::Model::Metadata::LocalizationDataAsset> localizationAsset;

  // databaseHelper, or the data manager on this object (remembered once found).
  Game::DAL::DatabaseHelper* Database();
  Game::Model::Metadata::LocalizationDataAsset* Localization() const {
    return localizationAsset.get();
  }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace Game::Common::Managers
