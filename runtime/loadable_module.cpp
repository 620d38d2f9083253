// Finds and loads a module of the program (LoadModule,
// runtime/loadable_module.h).

#include "runtime/loadable_module.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/paths.h"
#include "runtime/system/shared_library.h"
#include "runtime/version.h"

namespace tesselin {
namespace {

// Loads the module file `path`: the table its entry point gives, or nullptr
// and why.
LoadedModule<void> LoadFile(const LoadableModule& module, const std::filesystem::path& path) {
  LoadedModule<void> loaded;
  const std::string shown = PathToUtf8(path);
  // The module stays loaded until the program ends (Qt inside the drawing
  // module expects it).
  const system::SharedLibrary library =
      system::OpenSharedLibrary(path, std::string(module.entry_point));
  if (!library.opened) {
    loaded.failure = "無法載入" + std::string(module.what) + " " + shown + "：" + library.reason;
    return loaded;
  }
  // The cast is unchecked, so the module must define its entry point with exactly the type
  // ModuleEntryPoint.
  const auto entry = reinterpret_cast<ModuleEntryPoint>(library.symbol);
  loaded.functions =
      entry != nullptr ? entry(module.interface_version, ProgramVersion().c_str()) : nullptr;
  // A missing entry point and one that refuses the versions both end here, with the same message.
  if (loaded.functions == nullptr) {
    loaded.failure = std::string(module.what) + " " + shown + " 不是 " +
                     std::string(module.program) + " " + ProgramVersion() + " 的";
  }
  return loaded;
}

}  // namespace

bool ModuleServes(int asked, int built, const char* program_version) {
  // The null test must come before the comparison, since comparing a std::string with a null
  // pointer is undefined.
  return asked == built && program_version != nullptr && ProgramVersion() == program_version;
}

LoadedModule<void> LoadModule(const LoadableModule& module) {
  LoadedModule<void> loaded;
  const std::string what(module.what);
  const std::filesystem::path name = PathFromUtf8(module.file_name);
  const std::optional<std::filesystem::path> program = ProgramFolder();
  if (!program) {
    loaded.failure = "找不到" + what + " " + PathToUtf8(name) + "：無法得知程式所在的資料夾";
    return loaded;
  }
  std::vector<std::filesystem::path> candidates = {*program / name};
  // Normalizing folds the ".." by text alone: from /opt/t/bin, "../lib/tesselin" gives
  // /opt/t/lib/tesselin.
  const std::filesystem::path installed =
      (*program / PathFromUtf8(module.from_program) / name).lexically_normal();
  // A `from_program` of "." can lead back to the program's own folder, which would then be tried
  // and named twice.
  if (installed != candidates.front()) {
    candidates.push_back(installed);
  }
  std::string looked_in;
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code ec;
    // With `ec`, a path that cannot be examined counts as absent instead of throwing. The first
    // file found decides: if it fails to load, its failure is returned and the later candidate is
    // not tried.
    if (std::filesystem::exists(candidate, ec)) {
      return LoadFile(module, candidate);
    }
    if (!looked_in.empty()) {
      looked_in += "、";
    }
    // Only the folder is kept, as the message already names the file.
    looked_in += PathToUtf8(candidate.parent_path());
  }
  loaded.failure = "找不到" + what + " " + PathToUtf8(name) + "（資料夾 " + looked_in +
                   "），這個 " + std::string(module.program) + " " + std::string(module.cannot);
  return loaded;
}

}  // namespace tesselin
