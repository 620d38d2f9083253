#pragma once

#include <charconv>
#include <string>

namespace tesselin::testing {

// A double written with all its digits, as std::to_chars writes it: the
// shortest text that reads back as the same double.
inline std::string ExactText(double value) {
  char buffer[40];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

}  // namespace tesselin::testing
