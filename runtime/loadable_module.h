#pragma once

#include <string>
#include <string_view>

// A module of this program: a shared library that a command loads at run
// time, only when it needs what the module holds (and its libraries).

namespace tesselin {

// Which module to load, and the words of its messages.
struct LoadableModule {
  std::string_view file_name;  // "tesselin-draw.so"
  std::string_view
      from_program;  // the installation's folder for it, from the program's ("../lib/tesselin")
  std::string_view entry_point;  // the one symbol it exports, extern "C"
  int interface_version = 0;     // what the entry point is asked for
  std::string_view what;         // the module in messages: "繪圖模組"
  std::string_view program;      // the program in messages: "tesselin-cli"
  std::string_view cannot;       // what the program cannot do without it: "無法畫圖"
};

// The module's entry point has this type: given the interface version and
// the program version (runtime/version.h) of the caller, the module's table
// of functions, or nullptr when the module was built for another version of
// either.
using ModuleEntryPoint = const void* (*)(int interface_version, const char* program_version);

// Whether a module built for interface `built` and this program's version
// serves a caller that asks for interface `asked` at `program_version`
// (nullptr: none): what a module's entry point decides first.
[[nodiscard]] bool ModuleServes(int asked, int built, const char* program_version);

// What a module's entry point is marked with, so that it is exported, is
// TESSELIN_MODULE_EXPORT, which the build defines for every module
// (tesselin_module in the root CMakeLists.txt).

// What loading a module gives: its table of functions, or nullptr and why.
template <typename Functions>
struct LoadedModule {
  const Functions* functions = nullptr;
  // When `functions` is nullptr: why, in Traditional Chinese, naming the file
  // and the system's reason.
  std::string failure;
};

// Loads `module` on this call: the file beside the program, else in the
// installation's folder for it, and keeps it loaded until the program ends.
// Returns the table of functions its entry point gives, or nullptr and why
// when there is no such file, it cannot be loaded, has no entry point or
// belongs to another version. Each call loads the file again: callers use
// LoadModuleOnce.
[[nodiscard]] LoadedModule<void> LoadModule(const LoadableModule& module);

// LoadModule(module) on the first call for `Functions` (the module's table
// of functions), and the same result on every later call: a module is
// loaded once.
template <typename Functions>
[[nodiscard]] LoadedModule<Functions> LoadModuleOnce(const LoadableModule& module) {
  static const LoadedModule<void> loaded = LoadModule(module);
  return {static_cast<const Functions*>(loaded.functions), loaded.failure};
}

}  // namespace tesselin
