#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Lumo::Common::Utilities {

// Where the report e-mail goes and how it gets there. Nothing is built in: a deployment fills
// these in the user's configuration file (and the password, better, in the Secret Service).
struct ReportSettings {
  std::string smtpHost;
  int smtpPort = 587;
  std::string fromEmail;
  std::string toEmail;
  std::string password;
  std::string caFile;  // a certificate authority to trust besides the system's (own servers)
};

// The host the connectivity check pings; none when the file names none (an empty text is a value,
// and one the check refuses).
struct ConnectionSettings {
  std::optional<std::string> pingAddress;
};

// The user's own settings file, "config.json" in the configuration folder:
//   { "report": { "smtpHost": …, "smtpPort": 587, "fromEmail": …, "toEmail": …,
//                 "password": …, "caFile": … },
//     "connection": { "pingAddress": … } }
// Every member is optional; unknown members are left for other parts of the app.
struct UserConfiguration {
  static constexpr const char* FILE_NAME = "config.json";

  ReportSettings report;
  ConnectionSettings connection;
  // What was wrong with the file, one line each (never a value from it); empty when it was fine
  // or absent.
  std::vector<std::string> problems;

  // Reads the file; a missing file gives the defaults without a problem.
  static UserConfiguration Load(const std::string& _path);
  // The file in the app's configuration folder.
  static UserConfiguration Load();
  static std::string DefaultPath();
  static UserConfiguration Parse(const std::string& _text);
};

}  // namespace Lumo::Common::Utilities
