// Finds and loads the drawing module (LoadDrawing, draw/drawing.h).

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "draw/drawing.h"
#include "runtime/descriptors.h"
#include "runtime/paths.h"
#include "runtime/version.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tesselin {
namespace {

// The descriptors a drawing needs free when it starts: Qt, fontconfig and
// the output take up to about ten (a PNG of plot, measured); the rest is room
// for fonts and systems that take more.
constexpr int kDrawingDescriptors = 16;

struct Loaded {
  const DrawingFunctions* functions = nullptr;
  std::string failure;
};

#ifdef TESSELIN_DRAW_MODULE_NAME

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

// Loads the module file `path`: its entry point, or nullptr and `failure`.
Loaded LoadFile(const std::filesystem::path& path) {
  const std::string shown = PathToUtf8(path);
#ifdef _WIN32
  // The module's own folder is searched for the DLLs it needs (Qt's).
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    return {nullptr, "無法載入繪圖模組 " + shown + "：" + LastErrorText()};
  }
  // FARPROC to a function of no arguments first, as the compiler wants.
  const auto entry = reinterpret_cast<DrawingEntryPoint>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, kDrawingEntryPoint)));
#else
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    return {nullptr, "無法載入繪圖模組 " + shown + "：" + (reason != nullptr ? reason : "")};
  }
  const auto entry = reinterpret_cast<DrawingEntryPoint>(dlsym(module, kDrawingEntryPoint));
#endif
  // The module stays loaded until the program ends, as Qt inside it
  // expects.
  const DrawingFunctions* functions =
      entry != nullptr ? entry(kDrawingInterfaceVersion, ProgramVersion().c_str()) : nullptr;
  if (functions == nullptr) {
    return {nullptr, "繪圖模組 " + shown + " 不是 tesselin-cli " + ProgramVersion() + " 的"};
  }
  return {functions, ""};
}

Loaded Load() {
  const std::filesystem::path name = PathFromUtf8(TESSELIN_DRAW_MODULE_NAME);
  const std::optional<std::filesystem::path> program = ProgramFolder();
  if (!program) {
    return {nullptr, "找不到繪圖模組 " + PathToUtf8(name) + "：無法得知程式所在的資料夾"};
  }
  std::vector<std::filesystem::path> candidates = {*program / name};
  const std::filesystem::path installed =
      (*program / PathFromUtf8(TESSELIN_DRAW_MODULE_FROM_PROGRAM) / name).lexically_normal();
  if (installed != candidates.front()) {
    candidates.push_back(installed);
  }
  std::string looked_in;
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code ec;
    if (std::filesystem::exists(candidate, ec)) {
      return LoadFile(candidate);
    }
    if (!looked_in.empty()) {
      looked_in += "、";
    }
    looked_in += PathToUtf8(candidate.parent_path());
  }
  return {nullptr, "找不到繪圖模組 " + PathToUtf8(name) + "（資料夾 " + looked_in +
                       "），這個 tesselin-cli 無法畫圖"};
}

#endif

}  // namespace

const DrawingFunctions* LoadDrawing(std::string& failure) {
  // Qt and the font library it starts end the process (abort) when they run
  // out of descriptors: a run that has too few left is refused first.
  if (!DescriptorsAvailable(kDrawingDescriptors)) {
    failure = TooFewDescriptorsText("畫圖", kDrawingDescriptors);
    return nullptr;
  }
#ifdef TESSELIN_DRAW_MODULE_NAME
  static const Loaded loaded = Load();
#else
  static const Loaded loaded = {nullptr, "這個版本的 tesselin-cli 沒有繪圖功能"};
#endif
  failure = loaded.failure;
  return loaded.functions;
}

}  // namespace tesselin
