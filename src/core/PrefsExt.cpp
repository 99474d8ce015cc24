/*
 * Stores booleans as the integers 1 and 0 and doubles as text that reads back to the same value.
 */
#include "core/PrefsExt.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/objects/NumberText.h"
#include "platform/persistence/Prefs.h"

using engine::Prefs;

void PrefsExt::SetBool(const std::string& name, bool booleanValue) {
  Prefs::SetInt(name, booleanValue ? 1 : 0);
}

bool PrefsExt::GetBool(const std::string& name) {
  return Prefs::GetInt(name) == 1;
}

bool PrefsExt::GetBool(const std::string& name, bool defaultValue) {
  // The default stands in for a missing key only; a stored 0 stays false even when the default is
  // true.
  return Prefs::HasKey(name) ? GetBool(name) : defaultValue;
}

void PrefsExt::SetDouble(const std::string& key, double value) {
  Prefs::SetString(key, DoubleToString(value));
}

double PrefsExt::GetDouble(const std::string& key, double defaultValue) {
  // The default makes the same trip through text. Stored text that is not a number gives 0, not
  // the default.
  return StringToDouble(Prefs::GetString(key, DoubleToString(defaultValue)));
}

namespace {

std::string Format(double value, int digits) {
  char buffer[64];
  // Seventeen digits with sign, point and exponent take about two dozen characters, so the buffer
  // cannot run out.
  auto result = engine::ToCharsGeneral(buffer, buffer + sizeof buffer, value, digits);
  std::string text(buffer, result.ptr);
  // Exponents are written as E+20 / E-05 style, upper case with a sign.
  size_t e = text.find('e');
  if (e != std::string::npos) text[e] = 'E';
  return text;
}

}  // namespace

std::string PrefsExt::DoubleToString(double target) {
  if (std::isnan(target)) return "NaN";
  if (std::isinf(target)) return target > 0 ? "Infinity" : "-Infinity";
  std::string text = Format(target, 15);
  // 0.1 survives with 15 digits as "0.1". The sum 0.1 + 0.2 would become "0.3", a different
  // double, so it is written as "0.30000000000000004".
  if (StringToDouble(text) != target) text = Format(target, 17);
  return text;
}

double PrefsExt::StringToDouble(const std::string& target) {
  if (target.empty()) return 0.0;
  if (target == "NaN") return std::nan("");
  if (target == "Infinity") return HUGE_VAL;
  if (target == "-Infinity") return -HUGE_VAL;
  const char* begin = target.data();
  const char* end = begin + target.size();
  if (*begin == '+') ++begin;  // from_chars takes no leading plus
  double value = 0;
  auto result = engine::FromChars(begin, end, value);
  // The whole text has to be a number: "12abc" gives 0, not 12.
  if (result.ec != std::errc() || result.ptr != end) return 0.0;
  return value;
}
