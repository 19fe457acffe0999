#pragma once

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

  Game::DAL::DatabaseHelper* databaseHelper = nullptr;
  const Game::Common::ProjectConfiguration* projectConfiguration = nullptr;
  Lumo::Common::Utilities::ReportEmail* reportEmail = nullptr;
  Game::Model::Metadata::LocalizationDataAsset* localizationAsset = nullptr;

  // databaseHelper, or the data manager on this object (remembered once found).
  Game::DAL::DatabaseHelper* Database();
  Game::Model::Metadata::LocalizationDataAsset* Localization() const { return localizationAsset; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace Game::Common::Managers
