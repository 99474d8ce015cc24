#include "platform/objects/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace engine::portable {
namespace {

// A finite, non-zero magnitude as decimal digits d1 d2 ... dn times 10^(exponent - n + 1).
struct Decimal {
  std::string digits;
  int exponent = 0;
};

template <class T>
T ReadBack(const char* text) {
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(text, nullptr);
  } else {
    return std::strtod(text, nullptr);
  }
}

// printf's %.*e of the magnitude, taken apart.
Decimal Rounded(double magnitude, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, magnitude);
  Decimal out;
  const char* p = text;
  for (; *p && *p != 'e'; ++p) {
    if (*p != '.') out.digits += *p;
  }
  out.exponent = std::atoi(p + 1);
  return out;
}

std::string Scientific(const Decimal& d) {
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  const int e = std::abs(d.exponent);
  text += d.exponent < 0 ? "e-" : "e+";
  if (e < 10) text += '0';
  return text + std::to_string(e);
}

// A whole number is written with all its digits, as printf's %.0f writes it, not the shortest
// digits padded with zeros.
std::string Fixed(const Decimal& d, double magnitude) {
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent < 0) {
    return "0." + std::string(static_cast<size_t>(-d.exponent) - 1, '0') + d.digits;
  }
  if (d.exponent >= n - 1) {
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", magnitude);
    return text;
  }
  const auto point = static_cast<size_t>(d.exponent) + 1;
  return d.digits.substr(0, point) + "." + d.digits.substr(point);
}

// Adds `step` (+1 or -1) to the last digit, keeping the digit count.
bool Nudge(Decimal& d, int step) {
  std::string& s = d.digits;
  int i = static_cast<int>(s.size()) - 1;
  if (step > 0) {
    while (i >= 0 && s[static_cast<size_t>(i)] == '9') s[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      s.insert(s.begin(), '1');
      s.pop_back();
      ++d.exponent;
      return true;
    }
    ++s[static_cast<size_t>(i)];
    return true;
  }
  while (i >= 0 && s[static_cast<size_t>(i)] == '0') s[static_cast<size_t>(i--)] = '9';
  if (i < 0) return false;
  if (--s[static_cast<size_t>(i)] == '0' && i == 0) {
    s.erase(s.begin());
    s.push_back('9');
    --d.exponent;
  }
  return true;
}

template <class T>
bool ReadsBackAs(const Decimal& d, T magnitude) {
  return ReadBack<T>(Scientific(d).c_str()) == magnitude;
}

// The fewest digits that read back as the magnitude. Of those, the nearest is the correctly
// rounded one, except just above a power of two, where the gap below is half the gap above and
// only the next digit string up may still read back.
template <class T>
Decimal Shortest(T magnitude) {
  constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
  for (int digits = 1; digits < kMaxDigits; ++digits) {
    Decimal d = Rounded(magnitude, digits);
    if (ReadsBackAs(d, magnitude)) return d;
    for (int step : {1, -1}) {
      Decimal near = d;
      if (Nudge(near, step) && ReadsBackAs(near, magnitude)) return near;
    }
  }
  return Rounded(magnitude, kMaxDigits);
}

std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (last - first < static_cast<std::ptrdiff_t>(text.size())) {
    return {last, std::errc::value_too_large};
  }
  std::copy(text.begin(), text.end(), first);
  return {first + text.size(), std::errc()};
}

// Zero, infinities and NaN, or nullptr for a finite non-zero value.
template <class T>
const char* Special(T value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  return nullptr;
}

template <class T>
std::to_chars_result WriteShortest(char* first, char* last, T value) {
  if (const char* special = Special(value)) return Put(first, last, special);
  const Decimal d = Shortest(std::fabs(value));
  const std::string fixed = Fixed(d, std::fabs(value));
  const std::string scientific = Scientific(d);
  const std::string& text = fixed.size() <= scientific.size() ? fixed : scientific;
  return Put(first, last, (std::signbit(value) ? "-" : "") + text);
}

template <class T>
std::to_chars_result WriteGeneral(char* first, char* last, T value) {
  if (const char* special = Special(value)) return Put(first, last, special);
  const Decimal d = Shortest(std::fabs(value));
  // As %g decides with its default precision of six.
  const bool fixed = d.exponent >= -4 && d.exponent < 6;
  return Put(
      first, last,
      (std::signbit(value) ? "-" : "") + (fixed ? Fixed(d, std::fabs(value)) : Scientific(d)));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool StartsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p) {
    if (p == last || (*p | 0x20) != *word) return false;
  }
  return true;
}

// The length of the longest prefix of [p, last) that is a number in the general format, after
// an optional '-'; 0 when there is none.
size_t NumberLength(const char* p, const char* last) {
  const char* start = p;
  if (StartsWithNoCase(p, last, "infinity")) return 8;
  if (StartsWithNoCase(p, last, "inf")) return 3;
  if (StartsWithNoCase(p, last, "nan")) {
    const char* q = p + 3;
    if (q != last && *q == '(') {
      const char* r = q + 1;
      while (r != last &&
             (IsDigit(*r) || ((*r | 0x20) >= 'a' && (*r | 0x20) <= 'z') || *r == '_')) {
        ++r;
      }
      if (r != last && *r == ')') return static_cast<size_t>(r + 1 - start);
    }
    return 3;
  }
  size_t mantissaDigits = 0;
  while (p != last && IsDigit(*p)) ++p, ++mantissaDigits;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && IsDigit(*p)) ++p, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return 0;
  if (p != last && (*p | 0x20) == 'e') {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) ++q;
      p = q;
    }
  }
  return static_cast<size_t>(p - start);
}

bool AllZeroDigits(const std::string& text) {
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c >= '1' && c <= '9') return false;
  }
  return true;
}

template <class T>
std::from_chars_result Read(const char* first, const char* last, T& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const size_t length = NumberLength(p, last);
  if (length == 0) return {first, std::errc::invalid_argument};
  const char* end = p + length;
  const std::string text(first, end);
  errno = 0;
  const T parsed = ReadBack<T>(text.c_str());
  if (errno == ERANGE) {
    // Overflow, or a non-zero number so small that it reads as zero; a subnormal is a value.
    if (std::isinf(parsed) || (parsed == 0 && !AllZeroDigits(text))) {
      return {end, std::errc::result_out_of_range};
    }
  }
  value = parsed;
  return {end, std::errc()};
}

}  // namespace

std::to_chars_result ToCharsShortest(char* first, char* last, double value) {
  return WriteShortest(first, last, value);
}
std::to_chars_result ToCharsShortest(char* first, char* last, float value) {
  return WriteShortest(first, last, value);
}
std::to_chars_result ToCharsGeneral(char* first, char* last, double value) {
  return WriteGeneral(first, last, value);
}
std::to_chars_result ToCharsGeneral(char* first, char* last, float value) {
  return WriteGeneral(first, last, value);
}

std::to_chars_result ToCharsGeneral(char* first, char* last, double value, int precision) {
  char text[512];
  const int n = std::snprintf(text, sizeof text, "%.*g", precision, value);
  if (n < 0 || static_cast<size_t>(n) >= sizeof text) return {last, std::errc::value_too_large};
  return Put(first, last, std::string(text, static_cast<size_t>(n)));
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return Read(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return Read(first, last, value);
}

}  // namespace engine::portable
