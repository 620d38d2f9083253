#pragma once

#include <optional>
#include <string>
#include <string_view>

// The system's own Big5 conversion behind runtime/text_encoding.h: iconv's
// (runtime/posix/big5.cpp), Windows' code page 950
// (runtime/windows/big5.cpp), or, where the C library has no Big5 (the
// WebAssembly build), the host's iconv table made when the build is
// configured (runtime/posix/big5_from_table.cpp).
namespace tesselin::system {

// `big5` as UTF-8; nullopt when its bytes are not Big5 text.
[[nodiscard]] std::optional<std::string> Big5ToUtf8(std::string_view big5);

// `utf8` as Big5; nullopt when it is not UTF-8 or holds a character that has
// no Big5 form.
[[nodiscard]] std::optional<std::string> Utf8ToBig5(std::string_view utf8);

}  // namespace tesselin::system
