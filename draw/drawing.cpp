/*
 * Translates between picture formats and their names. A file name is cut down to its extension,
 * which then goes through the same lookup as a name given directly, so both ignore case alike.
 */
#include "draw/drawing.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tesselin {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The parameter is unsigned char because tolower is undefined for negative values, which bytes
  // of UTF-8 can be where char is signed.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::optional<PictureFormat> PictureFormatNamed(std::string_view name) {
  const std::string lower = Lower(name);
  if (lower == "svg") {
    return PictureFormat::kSvg;
  }
  if (lower == "png") {
    return PictureFormat::kPng;
  }
  if (lower == "pdf") {
    return PictureFormat::kPdf;
  }
  return std::nullopt;
}

std::optional<PictureFormat> PictureFormatOfFile(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  const std::size_t slash = file_name.find_last_of("/\\");
  // A dot before the last separator belongs to a folder: "a.b/plot" has no extension. "plot."
  // passes on an empty name, which matches no format.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::nullopt;
  }
  return PictureFormatNamed(file_name.substr(dot + 1));
}

std::string_view PictureFormatTitle(PictureFormat format) {
  switch (format) {
    case PictureFormat::kSvg:
      return "SVG";
    case PictureFormat::kPng:
      return "PNG";
    case PictureFormat::kPdf:
      return "PDF";
  }
  return "";
}

}  // namespace tesselin
