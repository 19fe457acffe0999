/*
 * Fills the project's settings from JSON files and derives from them the addresses and option sets
 * for the cloud clients. Load starts from the type's defaults, applies the asset file and then the
 * user file, so the later value wins field by field and a field neither file mentions keeps its
 * default. Problems found in a file become lines of notes and do not stop the loading. Whether the
 * settings suffice for the cloud is a separate question, answered by CloudProblem. Stored texts
 * keep their surrounding blanks; most are trimmed when used.
 */
#include "cloud/project_configuration.h"

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/cloud/http.h"
#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "platform/core/json_check.h"

namespace Game::Common {

namespace {

using Json = nlohmann::json;

// Strips spaces, tabs and line ends. For " ab\n" first is 1 and last is 2, so two characters are
// kept; a text of blanks alone becomes empty and so counts as unset in the checks below.
std::string Trimmed(const std::string& _text) {
  const auto first = _text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = _text.find_last_not_of(" \t\r\n");
  return _text.substr(first, last - first + 1);
}

// Every field with its JSON name, read and written the same way.
template <class F>
void EachField(ProjectConfiguration& _c, F&& _f) {
  // The names are the keys in the settings files, so renaming one orphans existing files. A new
  // setting must be listed here, or Overlay reports its key as unknown.
  _f("firebaseProjectID", _c.firebaseProjectID);
  _f("firebaseEditorServiceAccountEmail", _c.firebaseEditorServiceAccountEmail);
  _f("firebaseEditorP12FileName", _c.firebaseEditorP12FileName);
  _f("firebaseEditorP12Password", _c.firebaseEditorP12Password);
  _f("firebaseWebClientID", _c.firebaseWebClientID);
  _f("firebaseWebClientSecret", _c.firebaseWebClientSecret);
  _f("firebaseError_OnLogin_NoUserFound", _c.firebaseError_OnLogin_NoUserFound);
  _f("firebaseError_OnCreateUser_AlreadyUserExist", _c.firebaseError_OnCreateUser_AlreadyUserExist);
  _f("isProductionBuild", _c.isProductionBuild);
  _f("enableLogging", _c.enableLogging);
  _f("language", _c.language);
  _f("firebaseApiKey", _c.firebaseApiKey);
  _f("firebaseDatabaseURL", _c.firebaseDatabaseURL);
  _f("firebaseDatabaseNamespace", _c.firebaseDatabaseNamespace);
  _f("realtimeDatabaseDomain", _c.realtimeDatabaseDomain);
  _f("storageBucketDomain", _c.storageBucketDomain);
  _f("firebaseAuthURL", _c.firebaseAuthURL);
  _f("firebaseTokenURL", _c.firebaseTokenURL);
  _f("googleAuthorizationURL", _c.googleAuthorizationURL);
  _f("googleTokenURL", _c.googleTokenURL);
  _f("googleRevokeURL", _c.googleRevokeURL);
  _f("connectTimeoutSeconds", _c.connectTimeoutSeconds);
  _f("requestTimeoutSeconds", _c.requestTimeoutSeconds);
  _f("signInTimeoutSeconds", _c.signInTimeoutSeconds);
  _f("maxResponseMegabytes", _c.maxResponseMegabytes);
}

// Applies one file on top of the values already in _target. An unreadable or malformed file
// changes nothing, while a single bad value is noted and only that field keeps its earlier value.
void Overlay(ProjectConfiguration& _target, const std::string& _file, bool _required,
             std::string* _notes) {
  auto note = [&](const std::string& _text) {
    if (_notes) *_notes += _text + "\n";
  };
  std::string text;
  std::string why;
  // The branch below reads errno to recognise an absent file, so no other call may come between.
  if (!engine::ReadWholeFile(_file, text, &why)) {
    // An absent user file is no problem; one that is there and cannot be read is.
    if (_required || errno != ENOENT) note(_file + ": cannot be read (" + why + ")");
    return;
  }
  if (!engine::CheckJsonText(text, &why)) {
    note(_file + ": not JSON (" + why + "); its settings are ignored");
    return;
  }
  Json values;
  try {
    values = Json::parse(text);
  } catch (const Json::exception& e) {
    note(_file + ": not JSON (" + e.what() + "); its settings are ignored");
    return;
  }
  // Valid JSON can also be an array or a bare number, and it.key() in the loop works only on an
  // object.
  if (!values.is_object()) {
    note(_file + ": not a JSON object; its settings are ignored");
    return;
  }
  // Keys are known only at run time and field types only at compile time, so each key is compared
  // with every field name and the matching field arrives with its real type.
  for (auto it = values.begin(); it != values.end(); ++it) {
    bool known = false;
    EachField(_target, [&](const char* _name, auto& _field) {
      if (it.key() != _name) return;
      // Set before the type is checked, so a known key with a wrong value gives one note about its
      // type and not a second one calling it unknown.
      known = true;
      using T = std::remove_reference_t<decltype(_field)>;
      const Json& value = it.value();
      // The lambda is compiled once per field type, so the branches must be chosen at compile
      // time; assigning a text to a bool or number field would not do.
      if constexpr (std::is_same_v<T, std::string>) {
        // A null empties a text, which lets the user file clear a shipped value. For the other
        // types null is just a wrong value.
        if (value.is_string())
          _field = value.get<std::string>();
        else if (value.is_null())
          _field.clear();
        else
          note(_file + ": " + _name + " should be a text");
      } else if constexpr (std::is_same_v<T, bool>) {
        if (value.is_boolean())
          _field = value.get<bool>();
        else
          note(_file + ": " + _name + " should be true or false");
      } else {
        // Zero and negative numbers are refused and the earlier value stays. The unit in the note
        // comes from the name's ending, so a new numeric field is described in seconds unless it
        // ends in "Megabytes".
        if (value.is_number() && value.get<double>() > 0)
          _field = value.get<double>();
        else
          note(_file + ": " + _name + " should be a positive number of " +
               (std::string_view(_name).ends_with("Megabytes") ? "megabytes" : "seconds"));
      }
    });
    if (!known) note(_file + ": unknown setting " + it.key() + " is ignored");
  }
}

}  // namespace

// Joins the trimmed project ID and the domain into the host, so " demo " gives a host starting
// with "demo.". An empty ID would leave a leading dot, which is why DatabaseURL checks for it
// first.
std::string ProjectConfiguration::FirebaseEditorDatabaseURL() const {
  std::string url;
  url.reserve(64);
  url.append("https://")
      .append(Trimmed(firebaseProjectID))
      .append(".")
      .append(realtimeDatabaseDomain)
      .append("/");
  return url;
}

std::string ProjectConfiguration::FirebaseStorageBucket() const {
  std::string url;
  url.reserve(64);
  // Same shape as the database address but with the gs scheme; the domain is used exactly as
  // stored.
  url.append("gs://")
      .append(Trimmed(firebaseProjectID))
      .append(".")
      .append(storageBucketDomain)
      .append("/");
  return url;
}

std::size_t ProjectConfiguration::MaxResponseBytes() const {
  // Past a terabyte the number means no limit, and would not fit.
  constexpr double MEGABYTE = 1 << 20;
  // Counted in megabytes: 1024 * 1024 of them make one terabyte.
  constexpr double MOST = 1024.0 * 1024.0;
  // Written as a negated comparison so that NaN also ends up here along with zero and negatives.
  if (!(maxResponseMegabytes > 0)) return 0;
  // The cap is applied before multiplying, which keeps the product within a 64-bit size. Fractions
  // count: 2.5 megabytes give 2621440 bytes.
  return static_cast<std::size_t>(std::min(maxResponseMegabytes, MOST) * MEGABYTE);
}

// An address set explicitly wins over the one built from the project ID. With neither, the result
// is empty.
std::string ProjectConfiguration::DatabaseURL() const {
  const std::string explicitUrl = Trimmed(firebaseDatabaseURL);
  if (!explicitUrl.empty()) return explicitUrl;
  return Trimmed(firebaseProjectID).empty() ? std::string() : FirebaseEditorDatabaseURL();
}

// Returns the first problem found, or an empty text when there is none. Blank checks use the
// trimmed values because those are what the options below receive.
std::string ProjectConfiguration::CloudProblem() const {
  if (Trimmed(firebaseApiKey).empty()) return "no firebaseApiKey is set";
  if (Trimmed(firebaseProjectID).empty()) return "no firebaseProjectID is set";
  if (Trimmed(firebaseWebClientID).empty()) return "no firebaseWebClientID is set";
  // An empty piece is found in every error text: the e-mail sign-in and the account creation
  // would hand the attempt to each other for as long as both fail.
  if (firebaseError_OnLogin_NoUserFound.empty())
    return "firebaseError_OnLogin_NoUserFound is empty";
  if (firebaseError_OnCreateUser_AlreadyUserExist.empty())
    return "firebaseError_OnCreateUser_AlreadyUserExist is empty";
  // Tokens travel with every call: only encrypted, or to this machine.
  for (const auto& [name, url] :
       {std::pair<const char*, std::string>{"the database address", DatabaseURL()},
        {"firebaseAuthURL", Trimmed(firebaseAuthURL)},
        {"firebaseTokenURL", Trimmed(firebaseTokenURL)},
        {"googleAuthorizationURL", Trimmed(googleAuthorizationURL)},
        {"googleTokenURL", Trimmed(googleTokenURL)},
        {"googleRevokeURL", Trimmed(googleRevokeURL)}})
    if (!engine::cloud::Http::IsSafeEndpoint(url))
      return std::string(name) +
             " is neither an https address nor one on this machine, or it carries a user name";
  return {};
}

// Copies without checking anything, so CloudProblem should be asked first. Authentication and
// database get the same timeouts and the same response limit.
engine::cloud::FirebaseAppOptions ProjectConfiguration::FirebaseOptions(
    const std::string& _userFile) const {
  engine::cloud::FirebaseAppOptions options;
  options.auth.apiKey = Trimmed(firebaseApiKey);
  options.auth.projectId = Trimmed(firebaseProjectID);
  options.auth.identityToolkitUrl = Trimmed(firebaseAuthURL);
  options.auth.secureTokenUrl = Trimmed(firebaseTokenURL);
  options.auth.userFile = _userFile;
  options.auth.connectTimeout = connectTimeoutSeconds;
  options.auth.totalTimeout = requestTimeoutSeconds;
  // Taken from DatabaseURL, so the address passed on is the one CloudProblem checked, whether set
  // or derived.
  options.database.url = DatabaseURL();
  options.database.ns = Trimmed(firebaseDatabaseNamespace);
  options.database.connectTimeout = connectTimeoutSeconds;
  options.database.totalTimeout = requestTimeoutSeconds;
  options.auth.maxResponseBytes = MaxResponseBytes();
  options.database.maxResponseBytes = MaxResponseBytes();
  return options;
}

// signInTimeout is kept apart from totalTimeout, so the sign-in can have a different limit from
// the requests.
engine::cloud::GoogleSignInOptions ProjectConfiguration::GoogleOptions() const {
  engine::cloud::GoogleSignInOptions options;
  options.authorizationUrl = Trimmed(googleAuthorizationURL);
  options.tokenUrl = Trimmed(googleTokenURL);
  options.revokeUrl = Trimmed(googleRevokeURL);
  options.clientSecret = Trimmed(firebaseWebClientSecret);
  options.signInTimeout = signInTimeoutSeconds;
  options.connectTimeout = connectTimeoutSeconds;
  options.totalTimeout = requestTimeoutSeconds;
  options.maxResponseBytes = MaxResponseBytes();
  return options;
}

// The order of the two overlays decides who wins: with 30 in the asset file and 60 in the user
// file a timeout becomes 60, while -5 in the user file leaves 30 and adds a note. Only the asset
// file is required, an empty _userFile skips the second step, and _notes may be null.
std::shared_ptr<ProjectConfiguration> ProjectConfiguration::Load(const std::string& _assetFile,
                                                                 const std::string& _userFile,
                                                                 std::string* _notes) {
  auto configuration = std::make_shared<ProjectConfiguration>();
  Overlay(*configuration, _assetFile, true, _notes);
  if (!_userFile.empty()) Overlay(*configuration, _userFile, false, _notes);
  return configuration;
}

// Both files share one name: the shipped one lies in the config folder of the streaming assets,
// the user's own in the configuration path.
std::shared_ptr<ProjectConfiguration> ProjectConfiguration::LoadShipped(std::string* _notes) {
  return Load(engine::JoinPath(engine::Application::streamingAssetsPath(),
                               std::string("config/") + FILE_NAME),
              engine::JoinPath(engine::Application::configPath(), FILE_NAME), _notes);
}

}  // namespace Game::Common
