#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::cloud {

// Pieces of the OAuth 2.0 and OpenID Connect exchange that need no network.
class WebToken {
 public:
  // _byteCount random bytes from the system's generator as base64url without padding.
  static std::string RandomUrlSafe(std::size_t _byteCount);
  // The PKCE S256 challenge of a verifier: base64url(SHA-256(verifier)) without padding.
  static std::string CodeChallenge(std::string_view _verifier);
  static std::string Base64UrlEncode(std::string_view _bytes);
  static std::optional<std::string> Base64UrlDecode(std::string_view _text);
  // The claims (the middle part) of a JSON Web Token as JSON text; none when it is not one.
  static std::optional<std::string> Claims(std::string_view _token);
};

}  // namespace engine::cloud
