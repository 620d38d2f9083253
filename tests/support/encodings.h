#pragma once

#include <string>
#include <string_view>

namespace tesselin::testing {

// Big5 made by the system's own converter (iconv; code page 950 on
// Windows), not by the program's: UTF-8 text converted to Big5, failing the
// test when a character has no Big5 form.
std::string Utf8ToBig5(std::string_view utf8);
// Big5 text converted to UTF-8; fails the test when it is not Big5.
std::string Big5ToUtf8(std::string_view big5);

// Well-formed UTF-8 as UTF-16 (big- or little-endian) after its byte-order
// mark, as Excel saves Unicode text.
std::string Utf8ToUtf16(std::string_view utf8, bool big_endian);

}  // namespace tesselin::testing
