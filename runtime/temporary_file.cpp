#include "runtime/temporary_file.h"

#include <cerrno>
#include <cstdint>
#include <random>
#include <system_error>

#include "runtime/errno_text.h"

namespace tesselin {
namespace {

// A hidden name in `folder`, unique enough that O_EXCL / CREATE_NEW rarely
// has to try again: ".NAME.XXXXXXXXXXXX.tmp".
std::filesystem::path TemporaryName(const std::filesystem::path& folder,
                                    const std::filesystem::path& name, std::mt19937_64& random) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string tag;
  for (int i = 0; i < 12; ++i) {
    tag.push_back(kDigits[random() % 36]);
  }
  std::filesystem::path file = std::filesystem::path(".") += name;
  file += std::filesystem::path("." + tag + ".tmp");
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
  std::error_code ec;
  std::filesystem::path where = folder;
  if (where.empty()) {
    where = std::filesystem::temp_directory_path(ec);
    if (ec) {
      where = ".";
    }
  }
  where = std::filesystem::absolute(where, ec);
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
