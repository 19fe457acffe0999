#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Secrets kept by the desktop's Secret Service (the keyring) through libsecret, never in a plain
// file: the sign-in's tokens and grants, the report's mail password. Every call talks D-Bus and
// may wait for the service (or an unlock prompt): make it off the main thread. When no service
// answers, a call fails with its error text and the caller keeps the secret for the run only.
class SecretStore {
 public:
  // The two kinds of item, each with its schema: the sign-in's ("org.moodjournal.Credential":
  // kind, scope, account) and those a user may file by hand ("service", "account", found whatever
  // schema name stored them: secret-tool uses its own). Items keep the schema they were stored
  // with, so these stay the same from version to version.
  enum class Family { Credential, Service };
  // What a secret is filed under: its family and the values of the family's attributes.
  struct Key {
    Family family = Family::Credential;
    std::vector<std::pair<std::string, std::string>> attributes;
    // Shown by keyring managers beside the item.
    std::string label;
  };

  // A sign-in secret: its kind ("firebase-refresh-token", "google-grant"), the project or client
  // it belongs to, and the account.
  static Key Credential(const std::string& _kind, const std::string& _scope,
                        const std::string& _account);
  // A secret the user can file by hand: `secret-tool store --label=… service <service> account
  // <account>`.
  static Key Service(const std::string& _service, const std::string& _account,
                     const std::string& _label = "");

  static bool Store(const Key& _key, const std::string& _secret, std::string* _error = nullptr);
  // The secret; none when nothing is filed under the key or the service failed (then _error says
  // why, and stays empty when the secret simply is not there).
  static std::optional<std::string> Lookup(const Key& _key, std::string* _error = nullptr);
  // True when nothing is filed under the key afterwards.
  static bool Clear(const Key& _key, std::string* _error = nullptr);

  // Tests: behave as if no Secret Service ran.
  static void SetUnavailable(bool _unavailable);
};

}  // namespace engine
