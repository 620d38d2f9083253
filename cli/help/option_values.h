#pragma once

#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace tesselin::cli {

// What the value of an option is. An option says so by its type name, set
// where the option is added (TakesFolder, TakesFile); any other value is a
// text or a number.
enum class ValueKind { kFolder, kFile, kOther };

// Marks `option` as taking the name of a folder (its type name "FOLDER") and
// returns it.
CLI::Option* TakesFolder(CLI::Option* option);

// Marks `option` as taking the name of a file (its type name "FILE") and
// returns it.
CLI::Option* TakesFile(CLI::Option* option);

// What the value of `option` is, from its type name; kOther for an option
// marked neither way, and for one that takes no value.
[[nodiscard]] ValueKind KindOfValue(const CLI::Option& option);

// The value `option` takes as its help and the manual page show it: its type
// name, or the description of the validator that checks it when there is one
// ("TEXT:N1,N2,N3,N4,N5" shows as "N1,N2,N3,N4,N5"), in Chinese where the
// name has a Chinese word (TEXT, FOLDER and FILE 文字, INT and UINT 整數,
// FLOAT 數字), as it is otherwise. Empty for an option without a type name.
[[nodiscard]] std::string ValueName(const CLI::Option& option);

// What the help and the manual page write beside a required option.
inline constexpr std::string_view kRequiredMark = "（必填）";

}  // namespace tesselin::cli
