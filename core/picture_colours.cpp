/*
 * Spells a role's colour as # and two lowercase hex digits per channel, high digit first, keeping
 * leading zeros.
 */
#include "core/picture_colours.h"

namespace tesselin {

std::string ColourText(PictureColour role) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const Rgb colour = ColourOf(role);
  std::string out = "#";
  for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) {
    out += kDigits[part >> 4];
    out += kDigits[part & 0xf];
  }
  return out;
}

}  // namespace tesselin
