#pragma once

#include <string>

namespace engine {

// Small key-value preferences kept in one file of the configuration folder, written atomically on
// every change so a crash never loses or truncates them.
class PlayerPrefs {
 public:
  static std::string GetString(const std::string& _key, const std::string& _fallback = "");
  static void SetString(const std::string& _key, const std::string& _value);
  static int GetInt(const std::string& _key, int _fallback = 0);
  static void SetInt(const std::string& _key, int _value);
  static float GetFloat(const std::string& _key, float _fallback = 0);
  static void SetFloat(const std::string& _key, float _value);
  static bool HasKey(const std::string& _key);
  static void DeleteKey(const std::string& _key);
  static void DeleteAll();
  static bool Save();
  // Forgets what was read, so the next access reads the file again (after the folder changed).
  static void Reload();
  static std::string FilePath();
};

}  // namespace engine
