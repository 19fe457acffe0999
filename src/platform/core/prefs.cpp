/*
 * Keeps the preferences as one JSON object in memory, read from the file on first access and
 * written back whole on each change. Getters look in that object through values() and return the
 * fallback when the key is missing or holds another kind of value. Setters go through Store, which
 * changes the object and then saves it. Reload drops the object, so the next access reads the file
 * again.
 */
#include "platform/core/prefs.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "platform/core/json_check.h"
#include "platform/core/log.h"

namespace engine {

namespace {
constexpr const char* FILE_NAME = "preferences.json";

// An empty optional means nothing has been loaded yet, which differs from a loaded object without
// keys.
std::optional<nlohmann::json>& cache() {
  static std::optional<nlohmann::json> values;
  return values;
}

// A file that cannot be read is moved out of the way before the next change replaces it, so
// whatever it held can still be looked at.
void KeepAside(const std::string& _path, const std::string& _why) {
  char stamp[32] = "unknown";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  std::string aside = _path + ".unreadable-" + stamp;
  std::error_code ec;
  // The stamp counts whole seconds, so two files set aside within one second would clash; the
  // second gets "-2" at its end, the next "-3". If exists fails it returns false through ec, which
  // ends the loop.
  for (int n = 2; std::filesystem::exists(aside, ec); ++n)
    aside = _path + ".unreadable-" + stamp + "-" + std::to_string(n);
  if (std::rename(_path.c_str(), aside.c_str()) == 0)
    Debug::LogWarning("Preferences file " + _path + " is not readable (" + _why +
                      "); it was kept as " + aside + " and the defaults are used.");
  else
    Debug::LogWarning("Preferences file " + _path + " is not readable (" + _why +
                      ") and could not be moved aside; the defaults are used.");
}

nlohmann::json& values() {
  auto& c = cache();
  if (c) return *c;
  // Set before the file is read, so each early return and failure below leaves a usable empty
  // object, and later calls do not try the file again until Reload.
  c = nlohmann::json::object();
  const std::string path = PlayerPrefs::FilePath();
  struct stat info {};
  // No file yet is the normal first run and gives no warning. Other stat failures go on to the
  // read, which supplies the reason for the log.
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return *c;
  std::string text;
  std::string why;
  // The check comes first because it bounds the nesting and refuses duplicate keys before parse
  // builds the tree.
  if (ReadWholeFile(path, text, &why) && CheckJsonText(text, &why)) {
    auto parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) {
      c = std::move(parsed);
      return *c;
    }
    // Well-formed JSON of another kind, such as [1, 2], ends up here.
    why = "not a JSON object";
  }
  KeepAside(path, why);
  return *c;
}

// The object changes before the save, so when writing fails the new value still holds in memory
// and goes out with the next save that succeeds.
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
  if (it == v.end() || !it->is_number_integer()) return _fallback;
  // A number the type cannot hold is no value of it (nothing wraps).
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    return value <= std::uint64_t(std::numeric_limits<int>::max()) ? static_cast<int>(value)
                                                                   : _fallback;
  }
  const auto value = it->get<std::int64_t>();
  return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
             ? static_cast<int>(value)
             : _fallback;
}
void PlayerPrefs::SetInt(const std::string& _key, int _value) {
  Store(_key, _value);
}

float PlayerPrefs::GetFloat(const std::string& _key, float _fallback) {
  const auto& v = values();
  auto it = v.find(_key);
  // Integers are accepted too: a stored 3 reads as 3.0.
  if (it == v.end() || !it->is_number()) return _fallback;
  const double value = it->get<double>();
  // Checked as a double before narrowing: 1e300 is beyond the float range and gives the fallback.
  return std::abs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value)
                                                              : _fallback;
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
  // values() loads the file first if need be, so an unreadable one is still set aside before the
  // empty object replaces it.
  values() = nlohmann::json::object();
  Save();
}

bool PlayerPrefs::Save() {
  // The folder must exist first, since the atomic write puts its temporary file there.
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
