/*
 * Turns designer JSON into checked C++ values. ReadFile gives the parsed tree, and the getters
 * then take one member at a time out of an object, check its kind and throw Error with the
 * member's dotted name when it does not fit. Required members go through Member, so a missing one
 * is reported the same way everywhere. Member and Array return references into the caller's tree,
 * which must outlive them.
 */
#include "journal/catalog/asset_reader.h"

#include "platform/core/application.h"
#include "platform/core/file_system.h"

namespace Game::Model::Metadata::AssetReader {

namespace {
// Joins the parts for a message: "dayMoodData[3]" and "imageID" give "dayMoodData[3].imageID". At
// the root, where _where is empty, the key stands alone without a leading dot.
std::string Name(const std::string& _where, const char* _key) {
  return _where.empty() ? std::string(_key) : _where + "." + _key;
}
}  // namespace

std::string AssetPath(std::string_view _relativePath) {
  return engine::JoinPath(engine::Application::streamingAssetsPath(), std::string(_relativePath));
}

nlohmann::json ReadFile(const std::string& _path) {
  std::string text, error;
  if (!engine::ReadWholeFile(_path, text, &error)) {
    throw Error("cannot read " + _path + (error.empty() ? "" : ": " + error));
  }
  // The parser does not know the path, so its exception is rethrown as an Error that names the
  // file.
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw Error(_path + " is not valid JSON: " + e.what());
  }
}

const nlohmann::json& Member(const nlohmann::json& _object, const char* _key,
                             const std::string& _where) {
  // Checked before the lookup because find() on a non-object just returns end(), which would be
  // reported as a missing member.
  if (!_object.is_object())
    throw Error((_where.empty() ? "the file" : _where) + " is not an object");
  auto it = _object.find(_key);
  if (it == _object.end()) throw Error(Name(_where, _key) + " is missing");
  return *it;
}

std::string String(const nlohmann::json& _object, const char* _key, const std::string& _where) {
  const auto& value = Member(_object, _key, _where);
  if (!value.is_string()) throw Error(Name(_where, _key) + " must be a text");
  return value.get<std::string>();
}

std::string OptionalPicture(const nlohmann::json& _object, const char* _key,
                            const std::string& _where) {
  // Looks the key up itself, since Member would throw on an absent one, which is allowed here.
  auto it = _object.find(_key);
  if (it == _object.end() || it->is_null()) return {};
  if (!it->is_string()) throw Error(Name(_where, _key) + " must be a picture path or null");
  return it->get<std::string>();
}

std::string Picture(const nlohmann::json& _object, const char* _key, const std::string& _where) {
  // Absent, null and "" all arrive here as an empty path and get the same error; a number has
  // already thrown inside OptionalPicture.
  std::string path = OptionalPicture(_object, _key, _where);
  if (path.empty()) throw Error(Name(_where, _key) + " needs a picture");
  return path;
}

bool Bool(const nlohmann::json& _object, const char* _key, const std::string& _where) {
  const auto& value = Member(_object, _key, _where);
  if (!value.is_boolean()) throw Error(Name(_where, _key) + " must be true or false");
  return value.get<bool>();
}

long long Integer(const nlohmann::json& _object, const char* _key, const std::string& _where,
                  long long _min, long long _max) {
  const auto& value = Member(_object, _key, _where);
  if (!value.is_number_integer()) throw Error(Name(_where, _key) + " must be a whole number");
  // The parser stores non-negative numbers as unsigned, and 18446744073709551615 would turn into
  // -1 in the conversion below. With bounds 0 to 100, 101 stops here, while -5 goes on to the
  // range check.
  if (value.is_number_unsigned() &&
      value.get<unsigned long long>() > static_cast<unsigned long long>(_max))
    throw Error(Name(_where, _key) + " is out of range");
  const long long n = value.get<long long>();
  if (n < _min || n > _max) {
    throw Error(Name(_where, _key) + " must be between " + std::to_string(_min) + " and " +
                std::to_string(_max));
  }
  return n;
}

unsigned long long Unsigned(const nlohmann::json& _object, const char* _key,
                            const std::string& _where) {
  const auto& value = Member(_object, _key, _where);
  // A negative number is stored as signed and 1.0 as floating point, so both are refused.
  if (!value.is_number_unsigned()) throw Error(Name(_where, _key) + " must be a whole number >= 0");
  return value.get<unsigned long long>();
}

engine::Color Colour(const nlohmann::json& _value, const std::string& _where) {
  engine::Color colour;
  // The kind is tested first because get<std::string>() throws the library's own exception on
  // anything but a string.
  if (!_value.is_string() || !engine::Color::FromHex(_value.get<std::string>().c_str(), colour)) {
    throw Error(_where + " must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  }
  return colour;
}

const nlohmann::json& Array(const nlohmann::json& _object, const char* _key,
                            const std::string& _where) {
  // Only the list itself is checked: it may be empty, and its elements are left to the caller.
  const auto& value = Member(_object, _key, _where);
  if (!value.is_array()) throw Error(Name(_where, _key) + " must be a list");
  return value;
}

}  // namespace Game::Model::Metadata::AssetReader
