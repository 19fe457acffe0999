#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/math.h"

// Reading the designer-made data files of the shipped asset area. The files are JSON; a member that
// is missing or of the wrong kind is an error naming the file, the entry and the member, so a slip
// in the data shows up in the tests instead of as a blank label on a screen.
namespace Game::Model::Metadata::AssetReader {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The full path of a file given relative to the asset area.
std::string AssetPath(std::string_view _relativePath);

// Parses the whole file; throws Error with the path and the parser's message on failure.
nlohmann::json ReadFile(const std::string& _path);

// `where` names the object for messages, e.g. "dayMoodData[3]".
const nlohmann::json& Member(const nlohmann::json& _object, const char* _key,
                             const std::string& _where);
std::string String(const nlohmann::json& _object, const char* _key, const std::string& _where);
// A picture reference: a path relative to the asset area, or "" when the member is null or absent.
std::string OptionalPicture(const nlohmann::json& _object, const char* _key,
                            const std::string& _where);
std::string Picture(const nlohmann::json& _object, const char* _key, const std::string& _where);
bool Bool(const nlohmann::json& _object, const char* _key, const std::string& _where);
long long Integer(const nlohmann::json& _object, const char* _key, const std::string& _where,
                  long long _min, long long _max);
unsigned long long Unsigned(const nlohmann::json& _object, const char* _key,
                            const std::string& _where);
// "#RRGGBB" or "#RRGGBBAA".
engine::Color Colour(const nlohmann::json& _value, const std::string& _where);
const nlohmann::json& Array(const nlohmann::json& _object, const char* _key,
                            const std::string& _where);

}  // namespace Game::Model::Metadata::AssetReader
