/*
 * Hashes a byte range through OpenSSL's EVP digest interface and spells the result in hexadecimal,
 * throwing std::runtime_error when the context or a digest step fails.
 */
#include "platform/services/sha1.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace engine {

std::string Sha1Hex(std::string_view _bytes) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), _bytes.data(), _bytes.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
    throw std::runtime_error("SHA-1 digest failed");
  static constexpr char HEX[] = "0123456789abcdef";
  std::string hex(length * 2, '0');
  // The high nibble goes first: a byte 0x3F becomes '3' and then 'f'.
  for (unsigned int i = 0; i < length; ++i) {
    hex[2 * i] = HEX[digest[i] >> 4];
    hex[2 * i + 1] = HEX[digest[i] & 15];
  }
  return hex;
}

}  // namespace engine
