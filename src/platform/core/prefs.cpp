#include "platform/core/prefs.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace engine {

namespace {
constexpr const char* FILE_NAME = "preferences.json";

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

void Store(const std::string& _key, nlohmann::json _value) {
  values()[_key] = std::move(_value);
  PlayerPrefs::Save();
}
}  // namespace

std::string PlayerPrefs::FilePath() {
  return JoinPath(Application::configPath(), FILE_NAME);
}

std::string PlayerPrefs::GetString(const std::string& _key, const std::string& _fallback) {
  const auto& v = values();
  auto it = v.find(_key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : _fallback;
}
void PlayerPrefs::SetString(const std::string& _key, const std::string& _value) {
  Store(_key, _value);
}

int PlayerPrefs::GetInt(const std::string& _key, int _fallback) {
  const auto& v = values();
  auto it = v.find(_key);
  return it != v.end() && it->is_number_integer() ? it->get<int>() : _fallback;
}
void PlayerPrefs::SetInt(const std::string& _key, int _value) {
  Store(_key, _value);
}

float PlayerPrefs::GetFloat(const std::string& _key, float _fallback) {
  const auto& v = values();
  auto it = v.find(_key);
  return it != v.end() && it->is_number() ? it->get<float>() : _fallback;
}
void PlayerPrefs::SetFloat(const std::string& _key, float _value) {
  Store(_key, _value);
}

bool PlayerPrefs::HasKey(const std::string& _key) {
  return values().contains(_key);
}

void PlayerPrefs::DeleteKey(const std::string& _key) {
  values().erase(_key);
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
