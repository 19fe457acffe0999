#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/cloud/firebase_app.h"
#include "platform/cloud/google_sign_in.h"

namespace Game::Common {

// The project's cloud settings. The shipped asset (assets/config/ProjectConfiguration.json) holds
// the defaults with every id and secret empty; a file of the same name in the config folder
// overrides any of its fields, so a user points the app at a real project and the tests at local
// peers. Without a usable configuration the app stays offline.
// NOLINTBEGIN(readability-identifier-naming): the two error pieces keep their designer names.
class ProjectConfiguration {
 public:
  static constexpr const char* FILE_NAME = "ProjectConfiguration.json";

  std::string firebaseProjectID;
  std::string firebaseEditorServiceAccountEmail;
  std::string firebaseEditorP12FileName;
  std::string firebaseEditorP12Password;
  std::string firebaseWebClientID;
  std::string firebaseWebClientSecret;
  std::string firebaseError_OnLogin_NoUserFound = "EMAIL_NOT_FOUND";
  std::string firebaseError_OnCreateUser_AlreadyUserExist = "EMAIL_EXISTS";
  bool isProductionBuild = false;
  bool enableLogging = true;
  std::string language;

  // Settings of this implementation: the Web API key, the services' addresses and the waits.
  std::string firebaseApiKey;
  std::string firebaseDatabaseURL;  // "" builds it from the project id
  std::string firebaseDatabaseNamespace;
  std::string realtimeDatabaseDomain = "firebaseio.com";
  std::string storageBucketDomain = "appspot.com";
  std::string firebaseAuthURL = "https://identitytoolkit.googleapis.com/v1/";
  std::string firebaseTokenURL = "https://securetoken.googleapis.com/v1/";
  std::string googleAuthorizationURL = "https://accounts.google.com/o/oauth2/v2/auth";
  std::string googleTokenURL = "https://oauth2.googleapis.com/token";
  std::string googleRevokeURL = "https://oauth2.googleapis.com/revoke";
  double connectTimeoutSeconds = 10;
  double requestTimeoutSeconds = 120;
  double signInTimeoutSeconds = 300;
  // The largest answer taken from a service; a journal of years is a few megabytes.
  double maxResponseMegabytes = 64;

  // "https://<project id>.<realtime-database domain>/" and "gs://<project id>.<bucket domain>/".
  std::string FirebaseEditorDatabaseURL() const;
  std::string FirebaseStorageBucket() const;
  // maxResponseMegabytes in bytes.
  std::size_t MaxResponseBytes() const;
  // firebaseDatabaseURL, or FirebaseEditorDatabaseURL when that is empty.
  std::string DatabaseURL() const;

  // Why the cloud cannot be used with these settings; "" when it can.
  std::string CloudProblem() const;
  bool IsCloudConfigured() const { return CloudProblem().empty(); }

  // The clients' settings; _userFile keeps the signed-in user's public fields between runs.
  engine::cloud::FirebaseAppOptions FirebaseOptions(const std::string& _userFile) const;
  engine::cloud::GoogleSignInOptions GoogleOptions() const;

  // The shipped asset overridden by the user file; what could not be read is reported in _notes
  // (one line each) and left at the asset's value.
  static std::shared_ptr<ProjectConfiguration> Load(const std::string& _assetFile,
                                                    const std::string& _userFile,
                                                    std::string* _notes = nullptr);
  // The same from the app's asset area and config folder.
  static std::shared_ptr<ProjectConfiguration> LoadShipped(std::string* _notes = nullptr);
};
// NOLINTEND(readability-identifier-naming)

}  // namespace Game::Common
