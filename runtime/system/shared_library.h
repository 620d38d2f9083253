#pragma once

#include <filesystem>
#include <string>

// The system's own calls behind the loading of the program's modules
// (runtime/loadable_module.h), one definition in runtime/posix/ and one in
// runtime/windows/.
namespace tesselin::system {

// A shared library opened by OpenSharedLibrary, and one symbol of it.
struct SharedLibrary {
  bool opened = false;         // false: the library could not be loaded
  void (*symbol)() = nullptr;  // the symbol asked for; nullptr when it has none
  std::string reason;          // when not opened: the system's words, in UTF-8
};

// Loads the shared library at `path` (the libraries it needs are searched for
// in its own folder first), keeps it loaded until the program ends, and finds
// the function `symbol` in it.
[[nodiscard]] SharedLibrary OpenSharedLibrary(const std::filesystem::path& path,
                                              const std::string& symbol);

}  // namespace tesselin::system
