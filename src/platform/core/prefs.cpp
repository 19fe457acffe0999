#include "platform/core/prefs.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace engine {

namespace {
constexpr const char* kFileName = "preferences.json";

std::optional<nlohmann::json>& cache() {
  static std::optional<nlohmann::json> values;
  return values;
}

nlohmann::json& values() {
  auto& c = cache();
  if (c) return *c;
  c = nlohmann::json::object();
  std::string text;
  if (ReadWholeFile(PlayerPrefs::FilePath(), text)) {
    auto parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object())
      c = std::move(parsed);
    else
      Debug::LogWarning("Preferences file " + PlayerPrefs::FilePath() +
                        " is not readable; starting with defaults.");
  }
  return *c;
}

void Store(const std::string& key, nlohmann::json value) {
  values()[key] = std::move(value);
  PlayerPrefs::Save();
}
}  // namespace

std::string PlayerPrefs::FilePath() {
  return JoinPath(Application::configPath(), kFileName);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
  const auto& v = values();
  auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : fallback;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Store(key, value);
}

int PlayerPrefs::GetInt(const std::string& key, int fallback) {
  const auto& v = values();
  auto it = v.find(key);
  return it != v.end() && it->is_number_integer() ? it->get<int>() : fallback;
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
  Store(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float fallback) {
  const auto& v = values();
  auto it = v.find(key);
  return it != v.end() && it->is_number() ? it->get<float>() : fallback;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  Store(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  return values().contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  values().erase(key);
  Save();
}

void PlayerPrefs::DeleteAll() {
  values() = nlohmann::json::object();
  Save();
}

bool PlayerPrefs::Save() {
  if (!EnsureDirectory(Application::configPath())) {
    Debug::LogError("Preferences: cannot create " + Application::configPath());
    return false;
  }
  std::string error;
  if (!WriteFileAtomically(FilePath(), values().dump(2) + "\n", &error)) {
    Debug::LogError("Preferences: " + error);
    return false;
  }
  return true;
}

void PlayerPrefs::Reload() {
  cache().reset();
}

}  // namespace engine
