/*
 * Converts paths to and from UTF-8 and looks names up in an ordered list of folders. DataFolders()
 * leaves out folders that cannot be determined, and its order matters to FindInFolders(), which
 * takes the first match: the program's folder, the user's, then the shared samples.
 */
#include "runtime/paths.h"

#include <system_error>
#include <vector>

#ifndef TESSELIN_SAMPLES_FROM_PROGRAM
#define TESSELIN_SAMPLES_FROM_PROGRAM "../share/tesselin/samples"
#endif

namespace tesselin {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  std::u8string text(utf8.size(), u8'\0');
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    text[i] = static_cast<char8_t>(utf8[i]);
  }
  return std::filesystem::path(text);
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[i] = static_cast<char>(text[i]);
  }
  return out;
}

std::optional<std::filesystem::path> SharedSamplesFolder() {
  const std::optional<std::filesystem::path> program = ProgramFolder();
  if (!program) {
    return std::nullopt;
  }
  // With the default relative path, a program in /usr/bin gives /usr/share/tesselin/samples; the
  // ".." is folded in the text, without following links.
  return (*program / PathFromUtf8(TESSELIN_SAMPLES_FROM_PROGRAM)).lexically_normal();
}

std::vector<std::filesystem::path> DataFolders() {
  std::vector<std::filesystem::path> folders;
  for (const auto& folder : {ProgramFolder(), UserDataFolder(), SharedSamplesFolder()}) {
    if (folder) {
      folders.push_back(*folder);
    }
  }
  return folders;
}

FolderSearch FindInFolders(const std::vector<std::filesystem::path>& folders,
                           const std::filesystem::path& name) {
  FolderSearch search;
  for (const std::filesystem::path& folder : folders) {
    std::filesystem::path candidate = folder / name;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(candidate, error);
    // Tested before error, because a missing entry may set error as well. The link itself is
    // examined, so a dangling link counts as found.
    if (status.type() == std::filesystem::file_type::not_found) {
      continue;  // a missing folder, or one without the entry
    }
    if (error) {
      // The search stops here, so that a match in a later folder cannot hide that this one could
      // not be searched.
      search.unsearchable_folder = folder;
      search.error = error;
      return search;
    }
    search.found = std::move(candidate);
    return search;
  }
  return search;
}

}  // namespace tesselin
