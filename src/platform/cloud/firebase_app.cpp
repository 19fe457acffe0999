/*
 * Creates the auth object before the database, because the database is built with that same shared
 * auth object.
 */
#include "platform/cloud/firebase_app.h"

namespace engine::cloud {

std::shared_ptr<FirebaseApp> FirebaseApp::Create(FirebaseAppOptions _options) {
  std::shared_ptr<FirebaseApp> app(new FirebaseApp());
  app->auth_ = FirebaseAuth::Create(std::move(_options.auth));
  app->database_ = RealtimeDatabase::Create(std::move(_options.database), app->auth_);
  return app;
}

}  // namespace engine::cloud
