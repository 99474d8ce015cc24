#pragma once

#include <string>

namespace engine {

// The current engine's preferences store.
class Prefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static bool IsString(const std::string& key);
  static std::string ToText(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static std::string KeepAside(const std::string& base, const std::string& text);
  static bool Save();
  // False while the store waits for its data folder (PrefsStore::EnsureOpen).
  static bool EnsureOpen();
};

}  // namespace engine
