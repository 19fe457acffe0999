/*
 * Stores, finds and removes secrets in the desktop keyring through libsecret's blocking calls. A
 * Key picks one of two static schemas and is turned into an attribute table, and Store, Lookup and
 * Clear hand both to libsecret. Before that they check a process-wide switch that makes them fail
 * at once without any D-Bus traffic. Failures come back as text through the optional _error, and
 * the GError is freed on the way.
 */
#include "platform/services/secret_store.h"

#include <libsecret/secret.h>

#include <atomic>
#include <memory>

#include "platform/core/application.h"

namespace engine {

namespace {

// Atomic because the switch may be set on one thread while keyring calls run on others.
std::atomic<bool> unavailable{false};
constexpr const char* UNAVAILABLE_TEXT = "no Secret Service is running";

// The names stored items carry: changing one loses what users' keyrings hold.
constexpr const char* CREDENTIAL_SCHEMA = "org.moodjournal.Credential";
constexpr const char* SERVICE_SCHEMA = "app.moodjournal.desktop.Secret";

// Lets unique_ptr drop the table's reference on each return path, early failures included.
struct TableUnref {
  void operator()(GHashTable* _table) const { g_hash_table_unref(_table); }
};
using Table = std::unique_ptr<GHashTable, TableUnref>;

// The key's attributes, names to values; the strings stay the key's.
Table Attributes(const SecretStore::Key& _key) {
  // Created without destroy functions, so the table frees neither names nor values. It borrows
  // pointers into _key, which therefore has to outlive it and stay unchanged; the callers hold
  // both for the length of one call.
  Table table(g_hash_table_new(g_str_hash, g_str_equal));
  for (const auto& [name, value] : _key.attributes)
    g_hash_table_insert(table.get(), const_cast<char*>(name.c_str()),
                        const_cast<char*>(value.c_str()));
  return table;
}

// The two schemas items are filed under, static: a schema made per call (secret_schema_newv) now
// and then found nothing where an item was filed, when lookups ran at a start.
const SecretSchema* SchemaOf(const SecretStore::Key& _key) {
  // SECRET_SCHEMA_NONE makes the schema name part of the match, so an item filed under another
  // name is not found even when kind, scope and account agree. The null entry ends the attribute
  // list.
  static const SecretSchema CREDENTIAL = {CREDENTIAL_SCHEMA,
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
  // DONT_MATCH_NAME leaves the schema name out of searches: service and account alone decide,
  // which is how items filed by secret-tool are found.
  static const SecretSchema SERVICE = {SERVICE_SCHEMA,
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
  return _key.family == SecretStore::Family::Credential ? &CREDENTIAL : &SERVICE;
}

// Takes ownership of _failure and frees it, so callers must not touch it afterwards. The message
// is copied first, as it lives inside the error. A null _failure is accepted and gives "unknown
// failure". The result is false in every case, so a caller can return it directly.
bool Fail(GError* _failure, std::string* _error) {
  if (_error) *_error = _failure && _failure->message ? _failure->message : "unknown failure";
  if (_failure) g_error_free(_failure);
  return false;
}

// Writes _error only when the switch is on; otherwise the caller's text stays as it was.
bool Unavailable(std::string* _error) {
  if (!unavailable) return false;
  if (_error) *_error = UNAVAILABLE_TEXT;
  return true;
}

}  // namespace

SecretStore::Key SecretStore::Credential(const std::string& _kind, const std::string& _scope,
                                         const std::string& _account) {
  // The names must be those the Credential schema declares, since libsecret checks attributes
  // against the schema. The label is for display and takes no part in lookups: kind "google-grant"
  // gives the product name followed by " sign-in (google-grant)".
  return Key{Family::Credential,
             {{"kind", _kind}, {"scope", _scope}, {"account", _account}},
             Application::productName() + " sign-in (" + _kind + ")"};
}

SecretStore::Key SecretStore::Service(const std::string& _service, const std::string& _account,
                                      const std::string& _label) {
  return Key{Family::Service, {{"service", _service}, {"account", _account}}, _label};
}

bool SecretStore::Store(const Key& _key, const std::string& _secret, std::string* _error) {
  if (Unavailable(_error)) return false;
  const SecretSchema* schema = SchemaOf(_key);
  const Table attributes = Attributes(_key);
  GError* failure = nullptr;
  // Storing under attributes that already exist in the default collection updates that item
  // instead of adding a second one.
  const gboolean stored =
      secret_password_storev_sync(schema, attributes.get(), SECRET_COLLECTION_DEFAULT,
                                  _key.label.c_str(), _secret.c_str(), nullptr, &failure);
  // A false result without a GError still counts as a failure; Fail copes with the null. On
  // success _error is not written.
  if (!stored || failure) return Fail(failure, _error);
  return true;
}

std::optional<std::string> SecretStore::Lookup(const Key& _key, std::string* _error) {
  // Cleared before anything can fail, so that an empty _error beside an empty result reliably
  // means nothing is filed under the key.
  if (_error) _error->clear();
  if (Unavailable(_error)) return std::nullopt;
  const SecretSchema* schema = SchemaOf(_key);
  const Table attributes = Attributes(_key);
  GError* failure = nullptr;
  gchar* secret = secret_password_lookupv_sync(schema, attributes.get(), nullptr, &failure);
  if (failure) {
    if (secret) secret_password_free(secret);
    Fail(failure, _error);
    return std::nullopt;
  }
  // No secret and no failure: the key is simply not in the keyring.
  if (!secret) return std::nullopt;
  // Copied before the free below. secret_password_free also wipes the buffer, which g_free would
  // not do.
  std::string value(secret);
  secret_password_free(secret);
  return value;
}

bool SecretStore::Clear(const Key& _key, std::string* _error) {
  if (Unavailable(_error)) return false;
  const SecretSchema* schema = SchemaOf(_key);
  const Table attributes = Attributes(_key);
  GError* failure = nullptr;
  // The returned boolean is ignored on purpose: it is also false when nothing matched, and
  // clearing an absent key counts as success here. Only the GError tells a real failure.
  secret_password_clearv_sync(schema, attributes.get(), nullptr, &failure);
  if (failure) return Fail(failure, _error);
  return true;
}

void SecretStore::SetUnavailable(bool _unavailable) {
  unavailable = _unavailable;
}

}  // namespace engine
