/*
 * Carries out the plan made by PlanOutput(). Bytes for a replaced or held target collect in
 * temporary_, while those for an unheld in-place target go to WriteInPlace() at once. Committing
 * renames the temporary file or copies its bytes over, then ends in Discard(), as the destructor
 * does. A failure recorded by Fail() blocks later writes and commits until Restart() or a new
 * opening clears it.
 */
#include "runtime/output_file.h"

#include <cerrno>

#include "runtime/errno_text.h"

namespace tesselin {

OutputFile::OutputFile() = default;

OutputFile::~OutputFile() {
  Discard();
}

bool OutputFile::Fail(std::string error, const std::filesystem::path& file) {
  failed_ = true;
  // Only the first failure is described: a later one, perhaps a result of it, still sets failed_
  // but leaves the text and file name alone.
  if (error_.empty()) {
    error_ = std::move(error);
    failed_file_ = file;
  }
  return false;
}

bool OutputFile::CreateTemporary() {
  const bool ok = in_place_ ? temporary_.Create({}, "tesselin-output", /*unnamed=*/true)
                            : temporary_.Create(target_.parent_path(), target_.filename());
  // This has to come before Fail(), which fills error_: an empty error_ shows that this is the
  // first failure, the one refusal_ must describe.
  if (!ok && !in_place_ && ownership_.mode >= 0 && error_.empty()) {
    // A file that exists in a folder that takes no new file: the shell's `>`
    // would write it, only its replacement is refused.
    refusal_ = temporary_.Refusal();
  }
  if (!ok) {
    Fail(temporary_.Error(), temporary_.Name());
  }
  return ok;
}

bool OutputFile::StartOver() {
  if (open_) {
    // Set without Fail() so that failed_ stays as it was and the target already open can still be
    // written and committed.
    error_ = "already open";
    return false;
  }
  error_.clear();
  failed_file_.clear();
  failed_ = false;
  pipe_closed_ = false;
  refusal_ = ReplaceRefusal::kNone;
  target_.clear();
  ownership_ = {};
  return true;
}

bool OutputFile::Open(const std::filesystem::path& target, bool hold) {
  if (!StartOver()) {
    return false;
  }
  const OutputPlan plan = PlanOutput(target);
  if (!plan.error.empty()) {
    return Fail(plan.error);
  }
  in_place_ = plan.way == OutputWay::kInPlace;
  hold_ = hold;
  if (!in_place_) {
    target_ = plan.file;
    // The new file gets the permissions, owner and group of the file it
    // replaces (a private file stays private); a file that is new gets
    // those of any new file.
    ownership_ = OwnershipOf(target_);
    if (!CreateTemporary()) {
      return false;
    }
    open_ = true;
    return true;
  }
  if (!OpenInPlace(plan)) {
    return false;
  }
  if (hold_ && !CreateTemporary()) {
    CloseTarget();
    return false;
  }
  open_ = true;
  return true;
}

bool OutputFile::OpenStandardOutput(bool hold) {
  if (!StartOver()) {
    return false;
  }
  in_place_ = true;
  hold_ = hold;
  target_fd_ = DuplicateStandardOutput();
  if (target_fd_ < 0) {
    return Fail(ErrnoText(errno));
  }
  if (hold_ && !CreateTemporary()) {
    CloseTarget();
    return false;
  }
  open_ = true;
  return true;
}

bool OutputFile::Write(std::string_view bytes) {
  if (!open_ || failed_) {
    if (error_.empty()) {
      error_ = "not open";
    }
    return false;
  }
  if (in_place_ && !hold_) {
    return WriteInPlace(bytes);
  }
  if (!temporary_.Write(bytes)) {
    return Fail(temporary_.Error(), temporary_.Name());
  }
  return true;
}

bool OutputFile::Restart() {
  if (!open_ || (in_place_ && !hold_)) {
    return false;
  }
  // target_ and ownership_ are kept, so the new temporary file serves the same target. If it
  // cannot be made, open_ stays true but Fail() has set failed_, so Write() and Commit() refuse.
  temporary_.Discard();
  error_.clear();
  failed_file_.clear();
  failed_ = false;
  return CreateTemporary();
}

bool OutputFile::CopyHeldBytes() {
  std::string chunk(1 << 20, '\0');
  unsigned long long offset = 0;
  for (;;) {
    // A read may return less than a full chunk, so the offset moves by what came: 1,500,000 held
    // bytes read in full chunks give 1,048,576, then 451,424, then 0, which ends the loop.
    const long long got = temporary_.ReadAt(offset, chunk.data(), chunk.size());
    if (got < 0) {
      return Fail(temporary_.Error(), temporary_.Name());
    }
    if (got == 0) {
      return true;
    }
    if (!WriteInPlace(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) {
      return false;
    }
    offset += static_cast<unsigned long long>(got);
  }
}

bool OutputFile::ReplaceTarget(bool replace) {
  const std::filesystem::path temporary = temporary_.Path();
  if (!temporary_.Seal(ownership_)) {
    return Fail(temporary_.Error(), temporary);
  }
  if (!temporary_.MoveTo(target_, replace)) {
    target_exists_ = temporary_.TargetExisted();
    if (error_.empty()) {
      refusal_ = temporary_.Refusal();
    }
    return Fail(temporary_.Error());
  }
  return true;
}

bool OutputFile::CommitWithoutReplacing() {
  target_exists_ = false;
  if (open_ && !failed_ && in_place_) {
    // A device or a FIFO is a target that is there.
    target_exists_ = true;
    // Fail() sets failed_, which sends control into the next block to discard everything and
    // return false.
    Fail(ErrnoText(EEXIST));
  }
  if (!open_ || failed_) {
    if (error_.empty()) {
      error_ = "not open";
    }
    Discard();
    return false;
  }
  const bool ok = ReplaceTarget(/*replace=*/false);
  Discard();
  return ok;
}

bool OutputFile::Commit() {
  if (!open_ || failed_) {
    if (error_.empty()) {
      error_ = "not open";
    }
    Discard();
    return false;
  }
  bool ok = true;
  if (!in_place_) {
    ok = ReplaceTarget();
  } else {
    if (hold_) {
      ok = CopyHeldBytes();
    }
    // Runs after a failed copy too, with ok false, so that the target is closed either way.
    ok = CloseInPlace(ok);
  }
  Discard();
  return ok;
}

void OutputFile::Discard() {
  temporary_.Discard();
  CloseTarget();
  open_ = false;
}

}  // namespace tesselin
