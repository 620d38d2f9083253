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

// Which way ConvertBig5 converts.
enum class Big5Direction { kToUtf8, kToBig5 };

// `text` from Big5 to UTF-8 or from UTF-8 to Big5; nullopt when its bytes
// are not text of the source, or it holds a character that has no form in
// the target.
[[nodiscard]] std::optional<std::string> ConvertBig5(std::string_view text,
                                                     Big5Direction direction);

}  // namespace tesselin::system
