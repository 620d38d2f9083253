#include "runtime/posix/resolve_path.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace tesselin::system {
namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::deque<std::string> Components(std::string_view path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) {
      parts.emplace_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return parts;
}

// The process and the descriptor that `path` (with no link before its last
// part) names when it is a descriptor entry of /proc.
std::optional<DescriptorEntry> DescriptorEntryOf(std::string_view path) {
  const std::deque<std::string> parts = Components(path);
  const bool direct = parts.size() == 4 && parts[2] == "fd";
  const bool task =
      parts.size() == 6 && parts[2] == "task" && AllDigits(parts[3]) && parts[4] == "fd";
  if (parts.empty() || parts[0] != "proc" || !(direct || task) || !AllDigits(parts[1]) ||
      !AllDigits(parts.back()) || parts.back().size() > 9) {
    return std::nullopt;
  }
  return DescriptorEntry{std::stoll(parts[1]), std::stoi(parts.back())};
}

// The kernel's rule for links in shared folders (fs.protected_symlinks): a
// link in a sticky folder that everyone may write (/tmp) is followed only
// when it belongs to the one who follows it or to the folder's owner.
bool MayFollow(const std::string& folder, const struct stat& link) {
  struct stat shared {};
  if (stat(folder.empty() ? "/" : folder.c_str(), &shared) != 0) {
    return true;  // the link itself then fails as it would
  }
  const bool sticky_and_open = (shared.st_mode & S_ISVTX) != 0 && (shared.st_mode & S_IWOTH) != 0;
  return !sticky_and_open || link.st_uid == geteuid() || link.st_uid == shared.st_uid;
}

}  // namespace

ResolvedPath ResolvePath(const std::filesystem::path& target) {
  ResolvedPath resolved;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(target, ec);
  // From a working folder whose path is longer than the system takes, a
  // relative target is followed from "." as the shell's `>` opens it.
  const bool from_here = target.is_relative() && (ec || absolute.native().size() >= PATH_MAX);
  if (ec && !from_here) {
    resolved.error = ec.value();
    return resolved;
  }
  std::deque<std::string> rest = Components(from_here ? target.native() : absolute.native());
  std::string done = from_here ? "." : "";  // empty for the root
  int links = 0;
  while (!rest.empty()) {
    const std::string part = std::move(rest.front());
    rest.pop_front();
    if (part == ".") {
      continue;
    }
    if (part == "..") {
      // `done` holds no link, so its parent is its last part taken away;
      // above the working folder, one more "..".
      const std::size_t slash = done.rfind('/');
      const bool above_here =
          done == "." || done == ".." || (slash != std::string::npos && done.ends_with("/.."));
      if (above_here) {
        done = done == "." ? std::string("..") : done + "/..";
      } else {
        done.erase(std::min(done.size(), slash));
      }
      continue;
    }
    const std::string next = done + "/" + part;
    if (rest.empty()) {
      if (const std::optional<DescriptorEntry> entry = DescriptorEntryOf(next)) {
        resolved.path = next;
        resolved.entry = entry;
        return resolved;
      }
    }
    struct stat info {};
    if (lstat(next.c_str(), &info) != 0) {
      // A last part that does not exist is a new file; a folder on the way
      // that does not exist is the shell's "No such file or directory".
      resolved.error = errno == ENOENT && rest.empty() ? 0 : errno;
      resolved.path = next;
      return resolved;
    }
    if (S_ISLNK(info.st_mode)) {
      if (!MayFollow(done, info)) {
        resolved.error = EACCES;
        resolved.refused_link = next;
        return resolved;
      }
      if (++links > 40) {
        resolved.error = ELOOP;
        return resolved;
      }
      std::string text(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
      const ssize_t size = readlink(next.c_str(), text.data(), text.size());
      if (size < 0) {
        resolved.error = errno;
        return resolved;
      }
      text.resize(static_cast<std::size_t>(size));
      std::deque<std::string> parts = Components(text);
      rest.insert(rest.begin(), parts.begin(), parts.end());
      if (text.starts_with('/')) {
        done.clear();
      }
      continue;
    }
    if (!rest.empty() && !S_ISDIR(info.st_mode)) {
      resolved.error = ENOTDIR;
      return resolved;
    }
    done = next;
    if (rest.empty()) {
      resolved.exists = true;
      resolved.info = info;
    }
  }
  resolved.path = done.empty() ? "/" : done;
  if (!resolved.exists) {
    // The root, or a path of "." and ".." alone.
    resolved.exists = stat(resolved.path.c_str(), &resolved.info) == 0;
  }
  return resolved;
}

}  // namespace tesselin::system
