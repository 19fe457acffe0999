#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A mail address split into its parts. `user` keeps a quoted local part with its quotes.
struct MailAddress {
  std::string displayName;
  std::string user;
  std::string host;
  std::string Address() const { return user + "@" + host; }
};

// Reads "local@domain" (RFC 5322 addr-spec: the local part a dot-atom or a quoted string, the
// domain a dot-atom or a [literal]) or "Display Name <local@domain>". Blanks around the address are
// ignored. Answers none for anything else.
std::optional<MailAddress> ParseMailAddress(std::string_view _text);

}  // namespace engine
