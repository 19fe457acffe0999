/*
 * Looks up, stores and clears secrets through libsecret, keyed by a service and an account. The
 * three functions share one schema and pass the same two attributes, so what StoreSecret writes
 * can be found by the other two. The calls are synchronous and block until the secret service has
 * answered. Errors come back as text: in the result for a lookup, through an optional pointer for
 * the others.
 */
#include "platform/services/secret_service.h"

#include <libsecret/secret.h>

namespace engine {

namespace {

// Matches items stored under any schema name (secret-tool uses a generic one) by the attributes.
const SecretSchema* Schema() {
  // Static, so the pointer handed out stays valid. The null name ends the attribute list.
  static const SecretSchema SCHEMA = {"app.moodjournal.desktop.Secret",
                                      SECRET_SCHEMA_DONT_MATCH_NAME,
                                      {
                                          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &SCHEMA;
}

// Copies the message and frees the error, so the caller must not touch it afterwards.
std::string TakeError(GError* _error) {
  std::string text = _error && _error->message ? _error->message : "unknown error";
  if (_error) g_error_free(_error);
  return text;
}

}  // namespace

SecretLookup LookupSecret(const std::string& _service, const std::string& _account) {
  SecretLookup result;
  GError* error = nullptr;
  // The attributes are name and value pairs closed by a null; the names and types must agree with
  // the schema.
  gchar* secret = secret_password_lookup_sync(
      Schema(), nullptr, &error, "service", _service.c_str(), "account", _account.c_str(), nullptr);
  if (error) {
    result.problem = TakeError(error);
    return result;
  }
  // Null without an error means that no item matches: found is not set and no problem is reported.
  if (secret) {
    result.found = true;
    result.secret = secret;
    // The string above holds its own copy, so libsecret's buffer can be released here.
    secret_password_free(secret);
  }
  return result;
}

bool StoreSecret(const std::string& _label, const std::string& _service,
                 const std::string& _account, const std::string& _secret, std::string* _problem) {
  GError* error = nullptr;
  // An item that already has the same service and account is replaced, with its label.
  const gboolean stored = secret_password_store_sync(
      Schema(), SECRET_COLLECTION_DEFAULT, _label.c_str(), _secret.c_str(), nullptr, &error,
      "service", _service.c_str(), "account", _account.c_str(), nullptr);
  if (error) {
    const std::string text = TakeError(error);
    // Callers that do not need the reason may pass null.
    if (_problem) *_problem = text;
    return false;
  }
  return stored != FALSE;
}

bool ClearSecret(const std::string& _service, const std::string& _account, std::string* _problem) {
  GError* error = nullptr;
  const gboolean cleared = secret_password_clear_sync(
      Schema(), nullptr, &error, "service", _service.c_str(), "account", _account.c_str(), nullptr);
  if (error) {
    const std::string text = TakeError(error);
    if (_problem) *_problem = text;
    return false;
  }
  // False without a problem text means that there was nothing to remove.
  return cleared != FALSE;
}

}  // namespace engine
