#include <windows.h>

#include "runtime/paths.h"
#include "runtime/system/shared_library.h"

namespace tesselin {
namespace {

// The system's text for the last error of this thread, in UTF-8.
std::string LastErrorText() {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = length > 0 ? std::wstring(text, length) : std::wstring();
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' ||
                           wide.back() == L'.')) {
    wide.pop_back();
  }
  if (wide.empty()) {
    return "error " + std::to_string(code);
  }
  return PathToUtf8(std::filesystem::path(wide));
}

}  // namespace

system::SharedLibrary system::OpenSharedLibrary(const std::filesystem::path& path,
                                                const std::string& symbol) {
  SharedLibrary library;
  // The module's own folder is searched for the DLLs it needs (Qt's).
  HMODULE handle = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (handle == nullptr) {
    library.reason = LastErrorText();
    return library;
  }
  library.opened = true;
  // FARPROC to a function of no arguments first, as the compiler wants.
  library.symbol = reinterpret_cast<void (*)()>(GetProcAddress(handle, symbol.c_str()));
  return library;
}

}  // namespace tesselin
