/*
 * Stores, finds and removes secrets in libsecret's default collection, each filed under three text
 * attributes. The operations share one schema and one process-wide flag, which is tested before
 * libsecret is called, so setting it makes them fail without touching D-Bus. Failures come back as
 * text through an optional pointer.
 */
#include "platform/cloud/secret_store.h"

#include <libsecret/secret.h>

#include <atomic>

#include "platform/core/application.h"

namespace engine::cloud {

namespace {

std::atomic<bool> unavailable{false};
constexpr const char* UNAVAILABLE_TEXT = "no Secret Service is running";

const SecretSchema* Schema() {
  // libsecret matches items by the schema name and these attributes, so renaming any of them
  // leaves secrets stored earlier unfindable. The null name ends the list.
  static const SecretSchema SCHEMA = {"org.moodjournal.Credential",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"scope", SECRET_SCHEMA_ATTRIBUTE_STRING},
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

// Takes ownership of the GError: the message is copied before the error is freed, so callers must
// not touch it afterwards.
bool Fail(GError* _failure, std::string* _error) {
  if (_error) *_error = _failure && _failure->message ? _failure->message : "unknown failure";
  if (_failure) g_error_free(_failure);
  return false;
}

}  // namespace

bool SecretStore::Store(const Key& _key, const std::string& _secret, std::string* _error) {
  if (unavailable) {
    if (_error) *_error = UNAVAILABLE_TEXT;
    return false;
  }
  // The label is only for display in keyring programs; lookups go by the attributes.
  const std::string label = engine::Application::productName() + " sign-in (" + _key.kind + ")";
  GError* failure = nullptr;
  // An item with the same three attributes is replaced, not duplicated. The last null ends the
  // variadic attribute list.
  const gboolean stored = secret_password_store_sync(
      Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), _secret.c_str(), nullptr, &failure,
      "kind", _key.kind.c_str(), "scope", _key.scope.c_str(), "account", _key.account.c_str(),
      nullptr);
  if (!stored || failure) return Fail(failure, _error);
  return true;
}

std::optional<std::string> SecretStore::Lookup(const Key& _key, std::string* _error) {
  if (_error) _error->clear();
  if (unavailable) {
    if (_error) *_error = UNAVAILABLE_TEXT;
    return std::nullopt;
  }
  GError* failure = nullptr;
  gchar* secret =
      secret_password_lookup_sync(Schema(), nullptr, &failure, "kind", _key.kind.c_str(), "scope",
                                  _key.scope.c_str(), "account", _key.account.c_str(), nullptr);
  if (failure) {
    if (secret) secret_password_free(secret);
    Fail(failure, _error);
    return std::nullopt;
  }
  if (!secret) return std::nullopt;
  std::string value(secret);
  // libsecret's buffer needs its own free function, which also wipes it; the copy has to be made
  // first.
  secret_password_free(secret);
  return value;
}

bool SecretStore::Clear(const Key& _key, std::string* _error) {
  if (unavailable) {
    if (_error) *_error = UNAVAILABLE_TEXT;
    return false;
  }
  GError* failure = nullptr;
  // The returned flag is ignored because it is also false when nothing matched, so clearing an
  // absent key succeeds.
  secret_password_clear_sync(Schema(), nullptr, &failure, "kind", _key.kind.c_str(), "scope",
                             _key.scope.c_str(), "account", _key.account.c_str(), nullptr);
  if (failure) return Fail(failure, _error);
  return true;
}

void SecretStore::SetUnavailable(bool _unavailable) {
  unavailable = _unavailable;
}

}  // namespace engine::cloud
