/*
 * Makes random strings and SHA-256 challenges for a sign-in exchange and extracts the claims of a
 * token. Both makers pass raw bytes through the base64url encoder, while the claims go through the
 * matching decoder, which rejects the standard alphabet.
 */
#include "platform/cloud/web_token.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

#include "platform/services/base64.h"

namespace engine::cloud {

std::string WebToken::RandomUrlSafe(std::size_t _byteCount) {
  std::vector<unsigned char> bytes(_byteCount);
  // 32 bytes, for example, become 43 characters: base64 gives 44, the last of them padding that is
  // dropped.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw std::runtime_error("the system's random generator failed");
  return Base64UrlEncode(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string WebToken::CodeChallenge(std::string_view _verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(_verifier.data()), _verifier.size(), digest);
  return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string WebToken::Base64UrlEncode(std::string_view _bytes) {
  std::string text = engine::Base64::Encode(_bytes);
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return text;
}

// Maps the text back to standard base64 and restores the padding the decoder expects, so 43
// characters gain one '='. Padding already present is refused.
std::optional<std::string> WebToken::Base64UrlDecode(std::string_view _text) {
  std::string standard(_text);
  for (char& c : standard) {
    if (c == '-')
      c = '+';
    else if (c == '_')
      c = '/';
    else if (c == '+' || c == '/' || c == '=')
      return std::nullopt;
  }
  while (standard.size() % 4 != 0) standard.push_back('=');
  std::string out;
  if (!engine::Base64::DecodeAppend(standard, out)) return std::nullopt;
  return out;
}

std::optional<std::string> WebToken::Claims(std::string_view _token) {
  const size_t first = _token.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = _token.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  // For "aa.bbb.c" the dots are at 2 and 6, so the three characters from 3 are decoded.
  return Base64UrlDecode(_token.substr(first + 1, second - first - 1));
}

}  // namespace engine::cloud
