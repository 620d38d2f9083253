// Where the program is and where the user's data goes, on POSIX systems
// (ProgramFolder, UserDataFolder; runtime/paths.h).

#include <cstdlib>
#include <string>
#include <system_error>

#include "runtime/paths.h"

namespace tesselin {
namespace {

// The value of an environment variable, or "" when it is unset.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::optional<std::filesystem::path> ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) {
    return std::nullopt;
  }
  return exe.parent_path();
}

std::optional<std::filesystem::path> UserDataFolder() {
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
}

}  // namespace tesselin
