#pragma once

#include <string>

namespace engine {

// Secrets kept in the user's Secret Service (the desktop keyring), found by two attributes,
// "service" and "account", so a user can also put one there with
// `secret-tool store --label=… service <service> account <account>`. Each call talks to the
// service over D-Bus and may wait for it (or for an unlock prompt): call it off the main thread.
struct SecretLookup {
  bool found = false;
  std::string secret;
  // Why there is no secret when the service could not be asked (none running, locked); empty
  // when it simply holds none.
  std::string problem;
};

SecretLookup LookupSecret(const std::string& _service, const std::string& _account);
bool StoreSecret(const std::string& _label, const std::string& _service,
                 const std::string& _account, const std::string& _secret,
                 std::string* _problem = nullptr);
bool ClearSecret(const std::string& _service, const std::string& _account,
                 std::string* _problem = nullptr);

}  // namespace engine
