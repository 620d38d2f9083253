#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

// The name the program's own folders are made of: Qt's application name, with
// no organisation name.
inline constexpr std::string_view kApplicationName = "tesselin";

// The user's own data folder of the program, the same folder Qt's
// QStandardPaths::AppDataLocation gives for kApplicationName, in the same
// text on Linux: $XDG_DATA_HOME/tesselin (the variable as it is), or
// $HOME/.local/share/tesselin when XDG_DATA_HOME is unset or empty (HOME
// cleaned as QDir::cleanPath cleans it, "/" standing in for an unset or
// empty HOME); on Windows the roaming application data folder (%APPDATA%)
// plus tesselin. The window and the CLI both take it from here. The folder
// need not exist. Returns nullopt when the system cannot tell.
std::optional<std::filesystem::path> UserDataFolder();

// The samples shipped with an installed program: share/tesselin/samples of
// the installation, found relative to the program's own folder (bin/). The
// folder need not exist. Returns nullopt when the program's folder is not
// known.
std::optional<std::filesystem::path> SharedSamplesFolder();

// The folders distribution files are looked up in, in order: the program's
// own folder, the user's data folder, the shared samples folder; each one
// the system can tell. A portable folder holds its files in the first.
std::vector<std::filesystem::path> DataFolders();

// Where a look-up of a name in folders ended.
struct FolderSearch {
  // The entry found (a file, a folder, anything), joined with its folder;
  // nullopt when none was found.
  std::optional<std::filesystem::path> found;
  // When the look-up stopped at a folder that could not be searched: that
  // folder, and the system's error (permission denied, a loop of links, a
  // name too long). Empty otherwise.
  std::filesystem::path unsearchable_folder;
  std::error_code error;
};

// Looks `name` up in `folders`, in order, and stops at the first that holds
// an entry of that name. A folder that does not exist (or a path that leads
// through a file) holds nothing, and the look-up goes on to the next one.
// Any other failure to tell whether a folder holds it ends the look-up there,
// with `unsearchable_folder` and `error` set: a file of the user's that
// cannot be seen is never passed over for a sample of the same name. An entry
// that is found but cannot be opened also ends the search.
[[nodiscard]] FolderSearch FindInFolders(const std::vector<std::filesystem::path>& folders,
                                         const std::filesystem::path& name);

}  // namespace tesselin
