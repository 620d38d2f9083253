#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tesselin::cli {

// A number for JSON output: a whole value of magnitude up to 2^53 as a JSON
// integer (429, not 429.0), any other finite value as a JSON float, and null
// for NaN and infinities.
[[nodiscard]] nlohmann::ordered_json JsonNumber(double value);

// One JSON value as a single line of text. Text that is not valid UTF-8 (a
// file name or a field of a binary file) has its bad bytes replaced by U+FFFD
// instead of failing.
[[nodiscard]] std::string JsonLine(const nlohmann::ordered_json& value);

}  // namespace tesselin::cli
