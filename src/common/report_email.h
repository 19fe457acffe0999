#pragma once

#include <string>

#include "platform/core/component.h"

namespace Lumo::Common::Utilities {

// Describes the device for the developers. The mail-sending half is not built yet: the settings
// below are kept so the scene can already carry them.
class ReportEmail : public engine::Component {
 public:
  static constexpr const char* PROJECT_NAME = "PROJECT_NAME";

  std::string fromEmail;
  std::string toEmail;
  std::string password;  // never logged or reported

  // The device and application information block, one labelled line per fact.
  std::string GetSystemInformation() const;
};

}  // namespace Lumo::Common::Utilities
