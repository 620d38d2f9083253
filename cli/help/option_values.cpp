/*
 * Keeps an option's value kind inside its CLI11 type name, where TakesFolder and TakesFile write
 * the word that KindOfValue later compares and ValueName turns into display text.
 */
#include "cli/help/option_values.h"

#include <utility>

namespace tesselin::cli {
namespace {

constexpr std::string_view kFolderType = "FOLDER";
constexpr std::string_view kFileType = "FILE";

// The type name of `option` without a validator's description after it.
std::string BaseTypeName(const CLI::Option& option) {
  std::string type = option.get_type_name();
  // CLI11 puts a validator's description after a colon; cutting there turns "FILE:X" into "FILE",
  // so a marked option that also has a validator still compares equal in KindOfValue.
  if (const std::size_t colon = type.find(':'); colon != std::string::npos) {
    type.resize(colon);
  }
  return type;
}

}  // namespace

CLI::Option* TakesFolder(CLI::Option* option) {
  return option->type_name(std::string(kFolderType));
}

CLI::Option* TakesFile(CLI::Option* option) {
  return option->type_name(std::string(kFileType));
}

ValueKind KindOfValue(const CLI::Option& option) {
  if (option.get_expected_max() == 0) {
    return ValueKind::kOther;
  }
  const std::string type = BaseTypeName(option);
  if (type == kFolderType) {
    return ValueKind::kFolder;
  }
  if (type == kFileType) {
    return ValueKind::kFile;
  }
  return ValueKind::kOther;
}

std::string ValueName(const CLI::Option& option) {
  static constexpr std::pair<std::string_view, std::string_view> kWords[] = {
      {"TEXT", "文字"}, {kFolderType, "文字"}, {kFileType, "文字"},
      {"INT", "整數"},  {"UINT", "整數"},      {"FLOAT", "數字"},
  };
  std::string type = option.get_type_name();
  // Keeps the other half from BaseTypeName: "TEXT:N1,N2" gives "N1,N2", which matches no table
  // entry and is returned unchanged, while "INT" has no colon and becomes "整數".
  if (const std::size_t colon = type.find(':'); colon != std::string::npos) {
    type = type.substr(colon + 1);
  }
  for (const auto& [word, chinese] : kWords) {
    if (type == word) {
      return std::string(chinese);
    }
  }
  return type;
}

}  // namespace tesselin::cli
