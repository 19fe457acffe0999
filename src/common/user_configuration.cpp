/*
 * Turns the user's JSON settings text into a configuration that is usable whatever the input: a
 * bad entry adds a line to the problem list and leaves its default in place. Loading finds the
 * file, reads it whole, hands the text to the parser and then checks the file's permissions.
 * Problem lines name the key or the path, not the value found, so the password does not leak
 * through them.
 */
#include "common/user_configuration.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "platform/core/json_check.h"

namespace Lumo::Common::Utilities {

namespace {

using Json = nlohmann::json;

// An absent or null key leaves _out as it was, without a problem. A value of another type is
// reported and also leaves _out alone, so the remaining keys are still read.
void ReadText(const Json& _section, const char* _sectionName, const char* _key, std::string& _out,
              std::vector<std::string>& _problems) {
  const auto it = _section.find(_key);
  if (it == _section.end() || it->is_null()) return;
  if (!it->is_string()) {
    _problems.push_back(std::string(_sectionName) + "." + _key + " is not a text");
    return;
  }
  _out = it->get<std::string>();
}

}  // namespace

UserConfiguration UserConfiguration::Parse(const std::string& _text) {
  UserConfiguration config;
  std::string why;
  if (!engine::CheckJsonText(_text, &why)) {
    config.problems.emplace_back(std::string(FILE_NAME) + " is not JSON (" + why + ")");
    return config;
  }
  // With exceptions turned off, a failed parse comes back as a discarded value, which is tested
  // next.
  const Json root = Json::parse(_text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    config.problems.emplace_back(std::string(FILE_NAME) + " is not a JSON object");
    return config;
  }
  if (const auto it = root.find("report"); it != root.end() && it->is_object()) {
    ReportSettings& r = config.report;
    ReadText(*it, "report", "smtpHost", r.smtpHost, config.problems);
    ReadText(*it, "report", "fromEmail", r.fromEmail, config.problems);
    ReadText(*it, "report", "toEmail", r.toEmail, config.problems);
    ReadText(*it, "report", "password", r.password, config.problems);
    ReadText(*it, "report", "caFile", r.caFile, config.problems);
    if (const auto port = it->find("smtpPort"); port != it->end() && !port->is_null()) {
      // The range is checked as long long before narrowing to int, so 70000 is reported instead of
      // cut down. The text "587" is refused too, and the port stays 587 by default.
      if (port->is_number_integer() && port->get<long long>() > 0 &&
          port->get<long long>() < 65536) {
        r.smtpPort = port->get<int>();
      } else {
        config.problems.emplace_back("report.smtpPort is not a port number");
      }
    }
  }
  if (const auto it = root.find("connection"); it != root.end() && it->is_object()) {
    std::string address;
    ReadText(*it, "connection", "pingAddress", address, config.problems);
    // Only a text that was really given sets the optional, which keeps an empty text distinct from
    // no entry.
    if (const auto given = it->find("pingAddress"); given != it->end() && given->is_string())
      config.connection.pingAddress = std::move(address);
  }
  return config;
}

UserConfiguration UserConfiguration::Load(const std::string& _path) {
  std::string text;
  struct stat info {};
  if (stat(_path.c_str(), &info) != 0) return {};
  std::string why;
  if (!engine::ReadWholeFile(_path, text, &why)) {
    UserConfiguration config;
    config.problems.emplace_back(why.empty() ? "cannot read " + _path : why);
    return config;
  }
  UserConfiguration config = Parse(text);
  // Any group or other permission bit counts: mode 0644 leaves 044 and is reported, 0600 leaves
  // nothing. The settings are used either way.
  if (!config.report.password.empty() && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    config.problems.emplace_back(_path +
                                 " holds the mail password and other users may read it: "
                                 "chmod 600 it, or keep the password in the Secret Service");
  }
  return config;
}

UserConfiguration UserConfiguration::Load() {
  return Load(DefaultPath());
}

std::string UserConfiguration::DefaultPath() {
  return engine::JoinPath(engine::Application::configPath(), FILE_NAME);
}

}  // namespace Lumo::Common::Utilities
