#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tesselin {

// A path from UTF-8 text. On every platform the text is taken as UTF-8 (never
// the narrow system code page), so names with Chinese characters open alike
// on Linux and Windows.
[[nodiscard]] std::filesystem::path PathFromUtf8(std::string_view utf8);

// The UTF-8 text of a path, for messages and machine-readable output.
[[nodiscard]] std::string PathToUtf8(const std::filesystem::path& path);

// The program's own folder: the folder that holds the running executable
// (not the current directory). Returns nullopt when the system cannot tell.
[[nodiscard]] std::optional<std::filesystem::path> ProgramFolder();

}  // namespace tesselin
