#pragma once

#include <optional>
#include <string>

namespace engine::cloud {

// Secrets (refresh tokens, grants) kept by the desktop's Secret Service through libsecret, never
// in a plain file. Every call talks D-Bus and blocks: make it off the main thread. When no Secret
// Service answers, the calls fail with its error text and callers keep the secret for the run only.
class SecretStore {
 public:
  // What a secret is filed under: its kind ("firebase-refresh-token"), the project or client it
  // belongs to, and the account.
  struct Key {
    std::string kind;
    std::string scope;
    std::string account;
  };

  static bool Store(const Key& _key, const std::string& _secret, std::string* _error = nullptr);
  // The secret; none when nothing is filed under the key or the service failed (then _error says
  // why, and stays empty when the secret simply is not there).
  static std::optional<std::string> Lookup(const Key& _key, std::string* _error = nullptr);
  static bool Clear(const Key& _key, std::string* _error = nullptr);

  // Tests: behave as if no Secret Service ran.
  static void SetUnavailable(bool _unavailable);
};

}  // namespace engine::cloud
