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
std::string AssetPath(std::string_view relativePath);

// Parses the whole file; throws Error with the path and the parser's message on failure.
nlohmann::json ReadFile(const std::string& path);

// `where` names the object for messages, e.g. "dayMoodData[3]".
const nlohmann::json& Member(const nlohmann::json& object, const char* key,
                             const std::string& where);
std::string String(const nlohmann::json& object, const char* key, const std::string& where);
// A picture reference: a path relative to the asset area, or "" when the member is null or absent.
std::string OptionalPicture(const nlohmann::json& object, const char* key,
                            const std::string& where);
std::string Picture(const nlohmann::json& object, const char* key, const std::string& where);
bool Bool(const nlohmann::json& object, const char* key, const std::string& where);
long long Integer(const nlohmann::json& object, const char* key, const std::string& where,
                  long long min, long long max);
unsigned long long Unsigned(const nlohmann::json& object, const char* key,
                            const std::string& where);
// "#RRGGBB" or "#RRGGBBAA".
engine::Color Colour(const nlohmann::json& value, const std::string& where);
const nlohmann::json& Array(const nlohmann::json& object, const char* key,
                            const std::string& where);

}  // namespace Game::Model::Metadata::AssetReader
