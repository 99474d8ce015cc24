#pragma once

#include <charconv>
#include <concepts>
#include <system_error>

namespace engine {

// Number text as std::to_chars and std::from_chars write and read it, on every build. Some
// standard libraries (the browser build's) have no floating-point charconv; there the portable
// versions below stand in, writing the same bytes, so a saved record, an input script or a log
// line reads the same whichever build wrote it.
namespace portable {

// The shortest text that reads back as the same value, fixed or scientific, whichever is
// shorter (fixed on a tie), as std::to_chars(first, last, value).
std::to_chars_result ToCharsShortest(char* first, char* last, double value);
std::to_chars_result ToCharsShortest(char* first, char* last, float value);
// The shortest digits in the style of printf's %g, as std::to_chars(..., chars_format::general).
std::to_chars_result ToCharsGeneral(char* first, char* last, double value);
std::to_chars_result ToCharsGeneral(char* first, char* last, float value);
// printf's %.*g, as std::to_chars(..., chars_format::general, precision).
std::to_chars_result ToCharsGeneral(char* first, char* last, double value, int precision);
// As std::from_chars(..., chars_format::general): an optional '-', digits with an optional point
// and exponent, or inf, infinity, nan; no leading space, no '+', no hexadecimal.
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);

}  // namespace portable

#if defined(__cpp_lib_to_chars)
inline constexpr bool kNativeFloatCharconv = true;
#else
inline constexpr bool kNativeFloatCharconv = false;
#endif

template <std::integral T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  return std::to_chars(first, last, value);
}
template <std::integral T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  return std::from_chars(first, last, value);
}

template <std::floating_point T>
std::to_chars_result ToChars(char* first, char* last, T value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  return portable::ToCharsShortest(first, last, value);
#endif
}
template <std::floating_point T>
std::to_chars_result ToCharsGeneral(char* first, char* last, T value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value, std::chars_format::general);
#else
  return portable::ToCharsGeneral(first, last, value);
#endif
}
inline std::to_chars_result ToCharsGeneral(char* first, char* last, double value, int precision) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value, std::chars_format::general, precision);
#else
  return portable::ToCharsGeneral(first, last, value, precision);
#endif
}
template <std::floating_point T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  return portable::FromChars(first, last, value);
#endif
}

}  // namespace engine
