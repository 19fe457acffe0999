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
// specialising this with `static constexpr std::array<std::pair<std::string_view, T>, N> MEMBERS`.
template <class T>
struct EnumMembers;

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires {
  EnumMembers<T>::MEMBERS;
};

// The member name of a value, or its number when it names no member.
template <NamedEnum T>
std::string EnumName(T _value) {
  for (const auto& [name, member] : EnumMembers<T>::MEMBERS) {
    if (member == _value) return std::string(name);
  }
  return std::to_string(static_cast<std::underlying_type_t<T>>(_value));
}

class GameUtilities {
 public:
  // The member names of T in declaration order.
  template <NamedEnum T>
  static std::vector<std::string> ParseEnum() {
    std::vector<std::string> names;
    for (const auto& member : EnumMembers<T>::MEMBERS) names.emplace_back(member.first);
    return names;
  }
  // The member with that name, ignoring case; a number's text selects by value (even one that
  // names no member). Anything else is an argument error.
  template <NamedEnum T>
  static T ParseEnum(std::string_view _text) {
    const std::string_view trimmed = Trim(_text);
    for (const auto& [name, member] : EnumMembers<T>::MEMBERS) {
      if (EqualsIgnoreCase(name, trimmed)) return member;
    }
    using Underlying = std::underlying_type_t<T>;
    Underlying number{};
    const char* begin = trimmed.data();
    const char* end = trimmed.data() + trimmed.size();
    if (!trimmed.empty() && *begin == '+') ++begin;
    auto [ptr, error] = std::from_chars(begin, end, number);
    if (!trimmed.empty() && error == std::errc() && ptr == end) return static_cast<T>(number);
    throw std::invalid_argument("Requested value '" + std::string(_text) + "' was not found.");
  }
  template <NamedEnum T>
  static T ParseEnum(int _number) {
    return ParseEnum<T>(std::to_string(_number));
  }

  static engine::Vector3 FindMidPoint(engine::Vector3 _a, engine::Vector3 _b) {
    return {(_a.x + _b.x) / 2, (_a.y + _b.y) / 2, (_a.z + _b.z) / 2};
  }
  // Source, the midpoint pushed 10 along z (towards -z when not fromRight), destination.
  static std::array<engine::Vector3, 3> ParabolicPath(engine::Vector3 _source,
                                                      engine::Vector3 _destination,
                                                      bool _fromRight);

  // Names of the render-target formats this device supports, in reverse declaration order.
  static std::vector<std::string> SupportedRenderTextures();
  // Those of them whose names contain an upper-case "A".
  static std::vector<engine::RenderTextureFormat> SupportedAlphaRenderTexturesWith();

 private:
  static std::string_view Trim(std::string_view _s) {
    while (!_s.empty() && _s.front() == ' ') _s.remove_prefix(1);
    while (!_s.empty() && _s.back() == ' ') _s.remove_suffix(1);
    return _s;
  }
  static bool EqualsIgnoreCase(std::string_view _a, std::string_view _b) {
    if (_a.size() != _b.size()) return false;
    for (size_t i = 0; i < _a.size(); ++i) {
      auto lower = [](char _c) { return _c >= 'A' && _c <= 'Z' ? static_cast<char>(_c + 32) : _c; };
      if (lower(_a[i]) != lower(_b[i])) return false;
    }
    return true;
  }
};

}  // namespace Lumo::Common::Utilities
