/*
 * Gives tests temporary folders and whole-file reading and writing. The ScratchFolder constructor
 * claims a new folder and keeps it in path_, which stays empty on failure; the destructor takes an
 * empty path_ as the sign that there is nothing to delete. TestFolder hands out subfolders of one
 * function-local static ScratchFolder, so they last until the program's static objects are
 * destroyed.
 */
#include "tests/support/scratch_folder.h"

#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace tesselin::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(std::string_view name) {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) {
    return;
  }
  std::random_device seed;
  std::mt19937_64 random(seed());
  // A name nobody else holds: create_directory refuses one that exists.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / (std::string(name) + "-" + std::to_string(random()));
    // False means either that the name is taken or that an error occurred; both lead to another
    // random name, up to 100 tries.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate;
      return;
    }
  }
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) {
    return;
  }
  // Tests take rights away from files and folders; give them back so that
  // everything can be removed.
  std::error_code error;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  for (const auto& entry : fs::recursive_directory_iterator(path_, error)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  fs::remove_all(path_, error);
}

fs::path TestFolder(std::string_view name) {
  static const ScratchFolder root("tesselin-tests");
  const fs::path folder = root / std::string(name);
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder, error);
  return folder;
}

fs::path WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only at this point still gives an empty
  // path.
  out.close();
  return out ? path : fs::path();
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace tesselin::testing
