/*
 * Chooses the JSON type for a double and writes JSON values as single lines.
 */
#include "cli/text/json_output.h"

#include <cmath>
#include <cstdint>

namespace tesselin::cli {

nlohmann::ordered_json JsonNumber(double value) {
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53
  // Comes before the cast below, which is undefined for NaN and infinities.
  if (!std::isfinite(value)) {
    return nullptr;
  }
  if (value == std::floor(value) && std::fabs(value) <= kExactLimit) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

std::string JsonLine(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tesselin::cli
