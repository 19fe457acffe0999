#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/json/json_record.h"

namespace Lumo::Common::Utilities {

// The shared JSON functions: every JSON text of the app (journal file, cloud node, log lines) is
// made and read here, with one fixed set of settings.
class UtilityJson {
 public:
  struct Settings {
    bool indented = false;             // no whitespace between tokens
    bool writeNulls = true;            // absent members written as null
    bool ignoreUnknownMembers = true;  // keys that match no member are skipped
  };
  static const Settings& JsonSerializerSettings() {
    static const Settings SETTINGS;
    return SETTINGS;
  }

  template <class T>
  static std::string ToJSON(const T& _object) {
    return Json::Write(_object);
  }
  // The record; nullptr for an empty text. Malformed text throws Json::JsonException.
  template <Json::Record T>
  static std::shared_ptr<T> FromJSON(std::string_view _json) {
    return Json::Read<T>(_json);
  }

  template <class T>
  static std::map<std::string, T> ToDictionary(T _object, std::string _objectID) {
    return {{std::move(_objectID), std::move(_object)}};
  }
  template <class T>
  static std::string ToJSONDictionary(T _object, std::string _objectID) {
    return ToJSON(ToDictionary(std::move(_object), std::move(_objectID)));
  }

  // The value under _objectID of a JSON object text, as the requested type; none when the key is
  // missing. Malformed text throws.
  template <Json::Record T>
  static std::shared_ptr<T> PickSpecificObjectFromDictionary(std::string_view _json,
                                                             const std::string& _objectID) {
    const auto value = PickValue(_json, _objectID);
    return value ? FromJSON<T>(value->dump()) : nullptr;
  }
  template <class T>
  requires(!Json::Record<T>) static std::optional<T> PickSpecificObjectFromDictionary(
      std::string_view _json, const std::string& _objectID) {
    const auto value = PickValue(_json, _objectID);
    if (!value) return std::nullopt;
    try {
      return value->template get<T>();
    } catch (const nlohmann::json::exception& e) {
      throw Json::JsonException(e.what());
    }
  }

 private:
  static std::optional<nlohmann::json> PickValue(std::string_view _json,
                                                 const std::string& _objectID) {
    nlohmann::json parsed;
    try {
      parsed = nlohmann::json::parse(_json);
    } catch (const nlohmann::json::exception& e) {
      throw Json::JsonException(e.what());
    }
    if (!parsed.is_object()) throw Json::JsonException("The text is no JSON object");
    const auto it = parsed.find(_objectID);
    if (it == parsed.end()) return std::nullopt;
    return *it;
  }
};

}  // namespace Lumo::Common::Utilities
