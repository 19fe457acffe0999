/*
 * Splits mail address text into display name, user and host by hand-written scanning.
 * ParseMailAddress trims the text and looks at its last character: a closing '>' means a name
 * before the address, otherwise the whole text is the address. Both routes end in ParseAddrSpec,
 * which checks the two sides of the '@' with the helpers above it. The helpers work on views into
 * the caller's text, and strings are copied out once the parts have passed.
 */
#include "platform/services/mail_address.h"

#include <cstring>

namespace engine {

namespace {

bool IsAtext(unsigned char _c) {
  if (_c >= 0x80) return true;  // UTF-8 in addresses (internationalised mail)
  if ((_c >= 'a' && _c <= 'z') || (_c >= 'A' && _c <= 'Z') || (_c >= '0' && _c <= '9')) return true;
  // strchr also finds the terminating zero of its list, so a NUL byte must be ruled out first.
  return _c != 0 && std::strchr("!#$%&'*+-/=?^_`{|}~", _c) != nullptr;
}

bool IsBlank(char _c) {
  return _c == ' ' || _c == '\t';
}

std::string_view Trim(std::string_view _s) {
  while (!_s.empty() && IsBlank(_s.front())) _s.remove_prefix(1);
  while (!_s.empty() && IsBlank(_s.back())) _s.remove_suffix(1);
  return _s;
}

// atext *("." atext): no empty atoms, no leading, trailing or doubled dots.
bool IsDotAtom(std::string_view _s) {
  if (_s.empty()) return false;
  bool atomStart = true;
  for (char ch : _s) {
    if (ch == '.') {
      if (atomStart) return false;
      atomStart = true;
    } else if (IsAtext(static_cast<unsigned char>(ch))) {
      atomStart = false;
    } else {
      return false;
    }
  }
  // Still at an atom start here means the text ended in a dot.
  return !atomStart;
}

// A quoted string starting at s[0] == '"'; returns its length including both quotes, or 0.
size_t QuotedLength(std::string_view _s) {
  if (_s.empty() || _s[0] != '"') return 0;
  for (size_t i = 1; i < _s.size(); ++i) {
    const auto c = static_cast<unsigned char>(_s[i]);
    // Skips the escaped character, so that \" does not close the string.
    if (c == '\\') {
      if (i + 1 >= _s.size()) return 0;
      const auto next = static_cast<unsigned char>(_s[i + 1]);
      if (next < 0x20 && next != '\t') return 0;
      ++i;
    } else if (c == '"') {
      return i + 1;
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      return 0;
    }
  }
  return 0;
}

bool IsDomainLiteral(std::string_view _s) {
  // At least one character must stand between the brackets: "[]" is refused.
  if (_s.size() < 3 || _s.front() != '[' || _s.back() != ']') return false;
  for (size_t i = 1; i + 1 < _s.size(); ++i) {
    const auto c = static_cast<unsigned char>(_s[i]);
    if (c < 33 || c > 126 || c == '[' || c == ']' || c == '\\') return false;
  }
  return true;
}

std::optional<MailAddress> ParseAddrSpec(std::string_view _s) {
  MailAddress out;
  size_t at;
  // A quoted local part may itself contain '@', so its length is measured instead of searching for
  // the first '@'.
  if (!_s.empty() && _s[0] == '"') {
    const size_t quoted = QuotedLength(_s);
    if (quoted == 0 || quoted >= _s.size() || _s[quoted] != '@') return std::nullopt;
    at = quoted;
  } else {
    at = _s.find('@');
    // A second '@' ends up in the domain, where a dot-atom refuses it.
    if (at == std::string_view::npos || !IsDotAtom(_s.substr(0, at))) return std::nullopt;
  }
  const std::string_view domain = _s.substr(at + 1);
  if (!IsDotAtom(domain) && !IsDomainLiteral(domain)) return std::nullopt;
  out.user = std::string(_s.substr(0, at));
  out.host = std::string(domain);
  return out;
}

}  // namespace

std::optional<MailAddress> ParseMailAddress(std::string_view _text) {
  std::string_view s = Trim(_text);
  if (s.empty()) return std::nullopt;
  if (s.back() == '>') {
    // The last '<' opens the address, so a name may contain one as well.
    const size_t open = s.rfind('<');
    if (open == std::string_view::npos) return std::nullopt;
    std::string_view display = Trim(s.substr(0, open));
    if (display.size() >= 2 && display.front() == '"' && display.back() == '"') {
      // The closing quote must be the one that ends the name: "a" "b" measures 3 of 7 characters
      // and is refused.
      if (QuotedLength(display) != display.size()) return std::nullopt;
      display = display.substr(1, display.size() - 2);
    } else {
      // A line break in a name would end the header it is written into.
      for (char ch : display) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7F) return std::nullopt;
      }
    }
    // Minus 2 drops both angle brackets: in "A <b@c>" open is 2 and the size 7, which leaves the 3
    // characters "b@c".
    auto address = ParseAddrSpec(Trim(s.substr(open + 1, s.size() - open - 2)));
    if (!address) return std::nullopt;
    address->displayName = std::string(display);
    return address;
  }
  return ParseAddrSpec(s);
}

}  // namespace engine
