// Included first in every file of the web build: the C++20 library parts this Emscripten's
// C++ library lacks, with the standard's names and meaning.
#pragma once
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

namespace web_compat {

// The shortest text that reads back as the same value, as to_chars without a format gives.
template <class T>
to_chars_result ShortestText(char* first, char* last, T value) {
  char text[40];
  int n = 0;
  for (int precision = 1; precision <= 17; ++precision) {
    n = snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
    const T back = sizeof(T) == sizeof(float) ? strtof(text, nullptr) : strtod(text, nullptr);
    if (back == value) break;
  }
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  memcpy(first, text, static_cast<size_t>(n));
  return {first + n, errc()};
}

// The standard's plain decimal or scientific form only: no spaces, "+", or hexadecimal.
template <class T>
from_chars_result ReadNumber(const char* first, const char* last, T& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || *p == '+' || *p == ' ' || *p == '\t' || *p == '\n' ||
      (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')))
    return {first, errc::invalid_argument};
  const string text(first, last);
  char* end = nullptr;
  errno = 0;
  // Straight to the value's own type: a float read through a double can round twice and land
  // one step away from what the desktop build reads from the same text.
  T v;
  if constexpr (sizeof(T) == sizeof(float)) v = strtof(text.c_str(), &end);
  else v = strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = v;
  return {stop, errc()};
}

}  // namespace web_compat

inline to_chars_result to_chars(char* first, char* last, double value) {
  return web_compat::ShortestText(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  return web_compat::ShortestText(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return web_compat::ReadNumber(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return web_compat::ReadNumber(first, last, value);
}

}  // namespace std
