#pragma once

// Names inside the texts the page shows, marked for the page's script.

#include <cstddef>
#include <string>
#include <string_view>

namespace tesselin::web {

// A name (a file's, a group's) inside a text for the page, between the
// marks FIRST STRONG ISOLATE (U+2068) and POP DIRECTIONAL ISOLATE (U+2069),
// which the page's script turns into a <bdi> of its own: so that a mark such
// as U+202E in the name cannot turn the page's text around it. An isolate
// mark inside the name (U+2066 to U+2069) becomes U+FFFD, so that the name
// cannot end its own <bdi>.
inline std::string IsolatedName(std::string_view name) {
  std::string out = "\u2068";
  for (std::size_t k = 0; k < name.size(); ++k) {
    // U+2066 to U+2069 are E2 81 A6 to E2 81 A9 in UTF-8.
    if (k + 2 < name.size() && name[k] == '\xE2' && name[k + 1] == '\x81' &&
        name[k + 2] >= '\xA6' && name[k + 2] <= '\xA9') {
      out += "\uFFFD";
      k += 2;
      continue;
    }
    out += name[k];
  }
  out += "\u2069";
  return out;
}

// `text` with `name` isolated (IsolatedName) where the text begins with it;
// any other text unchanged.
inline std::string IsolatedAtStart(const std::string& text, std::string_view name) {
  if (name.empty() || !text.starts_with(name)) {
    return text;
  }
  return IsolatedName(name) + text.substr(name.size());
}

}  // namespace tesselin::web
