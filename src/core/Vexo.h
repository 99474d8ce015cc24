#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "platform/objects/Log.h"

// The game's logging helper: every diagnostic goes through these three.
class Vexo {
 public:
  // Information and warnings are written only while this is on; it is on for every build.
  inline static bool isDebugBuild = true;

  template <class T>
  static void Log(const T& obj) {
    if (isDebugBuild) Write(engine::LogLevel::Info, Text(obj));
  }
  template <class T>
  static void LogWarning(const T& obj) {
    if (isDebugBuild) Write(engine::LogLevel::Warning, Text(obj));
  }
  // Errors are written whatever isDebugBuild says.
  template <class T>
  static void LogError(const T& obj) {
    Write(engine::LogLevel::Error, Text(obj));
  }

  static void SetBool(const std::string& name, bool booleanValue);
  static bool GetBool(const std::string& name);
  static bool GetBool(const std::string& name, bool defaultValue);

 private:
  static void Write(engine::LogLevel level, std::string text);
  static std::string Text(const char* text) { return text ? text : "Null"; }
  static std::string Text(std::string_view text) { return std::string(text); }
  static std::string Text(const std::string& text) { return text; }
  template <class T>
  static std::string Text(const T& obj) {
    std::ostringstream out;
    out << obj;
    return out.str();
  }
};
