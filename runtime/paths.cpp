#include "runtime/paths.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// shlobj.h needs windows.h first.
#include <shlobj.h>
#endif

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

std::optional<std::filesystem::path> ProgramFolder() {
#ifdef _WIN32
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return std::nullopt;
    }
    if (length < buffer.size()) {
      return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
    }
    if (buffer.size() > 32768) {
      return std::nullopt;
    }
    buffer.resize(buffer.size() * 2);
  }
#else
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) {
    return std::nullopt;
  }
  return exe.parent_path();
#endif
}

#ifndef _WIN32
namespace {

// The value of an environment variable, or "" when it is unset.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace
#endif

std::optional<std::filesystem::path> UserDataFolder() {
#ifdef _WIN32
  PWSTR folder = nullptr;
  if (FAILED(
          SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &folder))) {
    CoTaskMemFree(folder);
    return std::nullopt;
  }
  std::filesystem::path roaming(folder);
  CoTaskMemFree(folder);
  return roaming / PathFromUtf8(kApplicationName);
#else
  // As Qt 6 forms it: XDG_DATA_HOME as it is, or else the home folder
  // (HOME cleaned of doubled separators, "." and ".." and a trailing
  // separator; "/" when HOME is unset or empty) with .local/share; then
  // "/" and the application's name.
  const std::string data_home = Environment("XDG_DATA_HOME");
  if (!data_home.empty()) {
    return PathFromUtf8(data_home + "/" + std::string(kApplicationName));
  }
  const std::string home = Environment("HOME");
  std::string cleaned =
      PathToUtf8(PathFromUtf8(home.empty() ? std::string("/") : home).lexically_normal());
  if (cleaned.size() > 1 && cleaned.ends_with('/')) {
    cleaned.pop_back();
  }
  return PathFromUtf8(cleaned + "/.local/share/" + std::string(kApplicationName));
#endif
}

std::optional<std::filesystem::path> SharedSamplesFolder() {
  const std::optional<std::filesystem::path> program = ProgramFolder();
  if (!program) {
    return std::nullopt;
  }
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
    if (status.type() == std::filesystem::file_type::not_found) {
      continue;  // a missing folder, or one without the entry
    }
    if (error) {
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
