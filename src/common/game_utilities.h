#pragma once

#include <array>
#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/services/render_formats.h"

namespace Lumo::Common::Utilities {

// The members of an enumeration, in declaration order, for ParseEnum. An enumeration takes part by
// specialising this with `static constexpr std::array<std::pair<std::string_view, T>, N> members`.
template <class T>
struct EnumMembers;

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires {
  EnumMembers<T>::members;
};

// The member name of a value, or its number when it names no member.
template <NamedEnum T>
std::string EnumName(T value) {
  for (const auto& [name, member] : EnumMembers<T>::members) {
    if (member == value) return std::string(name);
  }
  return std::to_string(static_cast<std::underlying_type_t<T>>(value));
}

class GameUtilities {
 public:
  // The member names of T in declaration order.
  template <NamedEnum T>
  static std::vector<std::string> ParseEnum() {
    std::vector<std::string> names;
    for (const auto& member : EnumMembers<T>::members) names.emplace_back(member.first);
    return names;
  }
  // The member with that name, ignoring case; a number's text selects by value (even one that
  // names no member). Anything else is an argument error.
  template <NamedEnum T>
  static T ParseEnum(std::string_view text) {
    const std::string_view trimmed = Trim(text);
    for (const auto& [name, member] : EnumMembers<T>::members) {
      if (EqualsIgnoreCase(name, trimmed)) return member;
    }
    using Underlying = std::underlying_type_t<T>;
    Underlying number{};
    const char* begin = trimmed.data();
    const char* end = trimmed.data() + trimmed.size();
    if (!trimmed.empty() && *begin == '+') ++begin;
    auto [ptr, error] = std::from_chars(begin, end, number);
    if (!trimmed.empty() && error == std::errc() && ptr == end) return static_cast<T>(number);
    throw std::invalid_argument("Requested value '" + std::string(text) + "' was not found.");
  }
  template <NamedEnum T>
  static T ParseEnum(int number) {
    return ParseEnum<T>(std::to_string(number));
  }

  static engine::Vector3 FindMidPoint(engine::Vector3 a, engine::Vector3 b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  }
  // Source, the midpoint pushed 10 along z (towards -z when not fromRight), destination.
  static std::array<engine::Vector3, 3> ParabolicPath(engine::Vector3 source,
                                                      engine::Vector3 destination, bool fromRight);

  // Names of the render-target formats this device supports, in reverse declaration order.
  static std::vector<std::string> SupportedRenderTextures();
  // Those of them whose names contain an upper-case "A".
  static std::vector<engine::RenderTextureFormat> SupportedAlphaRenderTexturesWith();

 private:
  static std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }
  static bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
      if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
  }
};

}  // namespace Lumo::Common::Utilities
