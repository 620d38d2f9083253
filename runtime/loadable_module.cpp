// Finds and loads a module of the program (LoadModule,
// runtime/loadable_module.h).

#include "runtime/loadable_module.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/paths.h"
#include "runtime/version.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tesselin {
namespace {

#ifdef _WIN32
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
#endif

// Loads the module file `path`: the table its entry point gives, or nullptr
// and `failure`.
const void* LoadFile(const LoadableModule& module, const std::filesystem::path& path,
                     std::string& failure) {
  const std::string shown = PathToUtf8(path);
#ifdef _WIN32
  // The module's own folder is searched for the DLLs it needs (Qt's).
  HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr) {
    failure = "無法載入" + std::string(module.what) + " " + shown + "：" + LastErrorText();
    return nullptr;
  }
  // FARPROC to a function of no arguments first, as the compiler wants.
  const auto entry = reinterpret_cast<ModuleEntryPoint>(reinterpret_cast<void (*)()>(
      GetProcAddress(library, std::string(module.entry_point).c_str())));
#else
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    failure = "無法載入" + std::string(module.what) + " " + shown + "：" +
              (reason != nullptr ? reason : "");
    return nullptr;
  }
  const auto entry =
      reinterpret_cast<ModuleEntryPoint>(dlsym(library, std::string(module.entry_point).c_str()));
#endif
  // The module stays loaded until the program ends (Qt inside the drawing
  // module expects it).
  const void* functions =
      entry != nullptr ? entry(module.interface_version, ProgramVersion().c_str()) : nullptr;
  if (functions == nullptr) {
    failure = std::string(module.what) + " " + shown + " 不是 " + std::string(module.program) +
              " " + ProgramVersion() + " 的";
  }
  return functions;
}

}  // namespace

bool ModuleServes(int asked, int built, const char* program_version) {
  return asked == built && program_version != nullptr && ProgramVersion() == program_version;
}

const void* LoadModule(const LoadableModule& module, std::string& failure) {
  const std::string what(module.what);
  const std::filesystem::path name = PathFromUtf8(module.file_name);
  const std::optional<std::filesystem::path> program = ProgramFolder();
  if (!program) {
    failure = "找不到" + what + " " + PathToUtf8(name) + "：無法得知程式所在的資料夾";
    return nullptr;
  }
  std::vector<std::filesystem::path> candidates = {*program / name};
  const std::filesystem::path installed =
      (*program / PathFromUtf8(module.from_program) / name).lexically_normal();
  if (installed != candidates.front()) {
    candidates.push_back(installed);
  }
  std::string looked_in;
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code ec;
    if (std::filesystem::exists(candidate, ec)) {
      return LoadFile(module, candidate, failure);
    }
    if (!looked_in.empty()) {
      looked_in += "、";
    }
    looked_in += PathToUtf8(candidate.parent_path());
  }
  failure = "找不到" + what + " " + PathToUtf8(name) + "（資料夾 " + looked_in + "），這個 " +
            std::string(module.program) + " " + std::string(module.cannot);
  return nullptr;
}

}  // namespace tesselin
