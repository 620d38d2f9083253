#include "runtime/temporary_file.h"

#include <cerrno>
#include <cstdint>
#include <random>
#include <system_error>

#include "runtime/errno_text.h"

namespace tesselin {
namespace {

// The longest name a folder holds on the systems the programs run on (255
// bytes on Linux's file systems, 255 UTF-16 units on Windows).
constexpr std::size_t kMaxFileName = 255;
// The longest path the system takes whole (PATH_MAX on Linux).
constexpr std::size_t kMaxPath = 4096;

// A hidden name in `folder`, unique enough that O_EXCL / CREATE_NEW rarely
// has to try again: ".NAME.XXXXXXXXXXXX.tmp", or ".tesselin.XXXXXXXXXXXX.tmp"
// when that would be longer than a folder holds, so that any name the
// target may have leaves room for its temporary file.
std::filesystem::path TemporaryName(const std::filesystem::path& folder,
                                    const std::filesystem::path& name, std::mt19937_64& random) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string tag;
  for (int i = 0; i < 12; ++i) {
    tag.push_back(kDigits[random() % 36]);
  }
  const std::filesystem::path ending("." + tag + ".tmp");
  std::filesystem::path file = std::filesystem::path(".") += name;
  if (file.native().size() + ending.native().size() > kMaxFileName) {
    file = ".tesselin";
  }
  file += ending;
  return folder / file;
}

}  // namespace

bool TemporaryFile::Create(const std::filesystem::path& folder, const std::filesystem::path& name,
                           bool unnamed) {
  Discard();
  error_.clear();
  path_.clear();
  name_.clear();
  target_existed_ = false;
  refusal_ = ReplaceRefusal::kNone;
  std::error_code ec;
  std::filesystem::path where = folder;
  if (where.empty()) {
    where = std::filesystem::temp_directory_path(ec);
    if (ec) {
      where = ".";
    }
  }
  // Absolute, unless that is longer than the system takes (a relative folder
  // under a deep working folder).
  std::filesystem::path absolute = std::filesystem::absolute(where, ec);
  if (!ec && (where.is_absolute() || absolute.native().size() < kMaxPath)) {
    where = std::move(absolute);
  }
  std::random_device seed;
  std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::filesystem::path candidate = TemporaryName(where, name, random);
    path_ = candidate;
    name_ = candidate;
    switch (CreateNamed(candidate, unnamed)) {
      case Attempt::kMade:
        return true;
      case Attempt::kFailed:
        return false;
      case Attempt::kTaken:
        break;
    }
  }
  error_ = ErrnoText(EEXIST);
  return false;
}

}  // namespace tesselin
