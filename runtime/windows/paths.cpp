// Where the program is and where the user's data goes, on Windows
// (ProgramFolder, UserDataFolder; runtime/paths.h).

#include <string>
#include <vector>

#include <windows.h>
// shlobj.h needs windows.h first.
#include <shlobj.h>

#include "runtime/paths.h"

namespace tesselin {

std::optional<std::filesystem::path> ProgramFolder() {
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
}

std::optional<std::filesystem::path> UserDataFolder() {
  PWSTR folder = nullptr;
  if (FAILED(
          SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &folder))) {
    CoTaskMemFree(folder);
    return std::nullopt;
  }
  std::filesystem::path roaming(folder);
  CoTaskMemFree(folder);
  return roaming / PathFromUtf8(kApplicationName);
}

}  // namespace tesselin
