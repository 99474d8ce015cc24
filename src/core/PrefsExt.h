#pragma once

#include <string>

// Boolean and double values kept in the preferences store beside the saved record.
class PrefsExt {
 public:
  static void SetBool(const std::string& name, bool booleanValue);
  // True exactly when the stored integer is 1.
  static bool GetBool(const std::string& name);
  static bool GetBool(const std::string& name, bool defaultValue);

  static void SetDouble(const std::string& key, double value);
  static double GetDouble(const std::string& key, double defaultValue);
  static double GetDouble(const std::string& key) { return GetDouble(key, 0.0); }

  // Shortest of 15 or 17 significant digits that reads back as the same double. Always with
  // a '.' decimal point, so a value written under one locale reads back under any other.
  static std::string DoubleToString(double target);
  // 0 for an empty text or one that is not a number.
  static double StringToDouble(const std::string& target);
};
