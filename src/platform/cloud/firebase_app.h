#pragma once

#include <memory>

#include "platform/cloud/firebase_auth.h"
#include "platform/cloud/realtime_database.h"

namespace engine::cloud {

struct FirebaseAppOptions {
  FirebaseAuthOptions auth;
  DatabaseOptions database;
};

// One Firebase project: its authentication and its realtime database, which sends the signed-in
// user's ID token.
class FirebaseApp {
 public:
  static std::shared_ptr<FirebaseApp> Create(FirebaseAppOptions _options);
  const std::shared_ptr<FirebaseAuth>& Auth() const { return auth_; }
  const std::shared_ptr<RealtimeDatabase>& Database() const { return database_; }

 private:
  FirebaseApp() = default;
  std::shared_ptr<FirebaseAuth> auth_;
  std::shared_ptr<RealtimeDatabase> database_;
};

}  // namespace engine::cloud
