#include "journal/catalog/asset_reader.h"

#include "platform/core/application.h"

namespace Game::Model::Metadata::AssetReader {

namespace {
std::string Name(const std::string& where, const char* key) {
  return where.empty() ? std::string(key) : where + "." + key;
}
}  // namespace

std::string AssetPath(std::string_view relativePath) {
  return engine::JoinPath(engine::Application::streamingAssetsPath(), std::string(relativePath));
}

nlohmann::json ReadFile(const std::string& path) {
  std::string text, error;
  if (!engine::ReadWholeFile(path, text, &error)) {
    throw Error("cannot read " + path + (error.empty() ? "" : ": " + error));
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw Error(path + " is not valid JSON: " + e.what());
  }
}

const nlohmann::json& Member(const nlohmann::json& object, const char* key,
                             const std::string& where) {
  if (!object.is_object()) throw Error((where.empty() ? "the file" : where) + " is not an object");
  auto it = object.find(key);
  if (it == object.end()) throw Error(Name(where, key) + " is missing");
  return *it;
}

std::string String(const nlohmann::json& object, const char* key, const std::string& where) {
  const auto& value = Member(object, key, where);
  if (!value.is_string()) throw Error(Name(where, key) + " must be a text");
  return value.get<std::string>();
}

std::string OptionalPicture(const nlohmann::json& object, const char* key,
                            const std::string& where) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_string()) throw Error(Name(where, key) + " must be a picture path or null");
  return it->get<std::string>();
}

std::string Picture(const nlohmann::json& object, const char* key, const std::string& where) {
  std::string path = OptionalPicture(object, key, where);
  if (path.empty()) throw Error(Name(where, key) + " needs a picture");
  return path;
}

bool Bool(const nlohmann::json& object, const char* key, const std::string& where) {
  const auto& value = Member(object, key, where);
  if (!value.is_boolean()) throw Error(Name(where, key) + " must be true or false");
  return value.get<bool>();
}

long long Integer(const nlohmann::json& object, const char* key, const std::string& where,
                  long long min, long long max) {
  const auto& value = Member(object, key, where);
  if (!value.is_number_integer()) throw Error(Name(where, key) + " must be a whole number");
  if (value.is_number_unsigned() &&
      value.get<unsigned long long>() > static_cast<unsigned long long>(max))
    throw Error(Name(where, key) + " is out of range");
  const long long n = value.get<long long>();
  if (n < min || n > max) {
    throw Error(Name(where, key) + " must be between " + std::to_string(min) + " and " +
                std::to_string(max));
  }
  return n;
}

unsigned long long Unsigned(const nlohmann::json& object, const char* key,
                            const std::string& where) {
  const auto& value = Member(object, key, where);
  if (!value.is_number_unsigned()) throw Error(Name(where, key) + " must be a whole number >= 0");
  return value.get<unsigned long long>();
}

engine::Color Colour(const nlohmann::json& value, const std::string& where) {
  engine::Color colour;
  if (!value.is_string() || !engine::Color::FromHex(value.get<std::string>().c_str(), colour)) {
    throw Error(where + " must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  }
  return colour;
}

const nlohmann::json& Array(const nlohmann::json& object, const char* key,
                            const std::string& where) {
  const auto& value = Member(object, key, where);
  if (!value.is_array()) throw Error(Name(where, key) + " must be a list");
  return value;
}

}  // namespace Game::Model::Metadata::AssetReader
