/*
 * Carries a command's output to a file or to standard output by handing each step to one
 * OutputFile, and words the failures. Open() comes first, since it records the name and the kind
 * of target that FailureText() later builds its message from.
 */
#include "cli/io/output_target.h"

#include "runtime/output_texts.h"

#include <iostream>

#include "cli/io/standard_output.h"
#include "cli/text/diagnostics.h"
#include "runtime/paths.h"
#include "runtime/utf8.h"

namespace tesselin::cli {

bool OutputTarget::Open(std::string_view name, bool hold) {
  name_ = std::string(name);
  standard_output_ = IsStandardStreamName(name);
  // Set before the attempt, so that a failed open has a failure text too.
  opened_ = true;
  if (standard_output_) {
    // Whatever was printed before goes first.
    std::cout.flush();
    // Second, because flushing std::cout can pass its bytes on to stdout's buffer.
    std::fflush(stdout);
    return file_.OpenStandardOutput(hold);
  }
  return file_.Open(PathFromUtf8(name), hold);
}

bool OutputTarget::Write(std::string_view bytes) {
  return file_.Write(bytes);
}

bool OutputTarget::Restart() {
  return file_.Restart();
}

bool OutputTarget::Commit() {
  return file_.Commit();
}

void OutputTarget::Discard() {
  file_.Discard();
}

std::filesystem::path OutputTarget::WritablePath() const {
  return file_.TemporaryPath();
}

std::string BinaryToTerminalText(std::string_view kind) {
  return "不把 " + std::string(kind) +
         " 檔寫到終端機上：請用 -o 檔名 寫入檔案，或用管線（|）交給其他程式";
}

std::string OutputTarget::FailureText() const {
  if (!opened_ || file_.PipeClosed()) {
    return {};
  }
  const std::filesystem::path& temporary = file_.FailedFile();
  // A failure in the temporary file that holds standard output's bytes is reported under that
  // file's name.
  if (standard_output_ && !temporary.empty()) {
    return TemporaryFileText(temporary, file_.Error());
  }
  const std::string reason =
      standard_output_ && StandardOutputWasClosed() ? std::string("標準輸出已關閉") : file_.Error();
  if (standard_output_) {
    return "無法寫入標準輸出" + OutputFailureDetail(temporary, reason);
  }
  return OutputFileFailureText(file_, DisplayText(name_));
}

bool WriteAndCommit(OutputTarget& out, std::string_view bytes) {
  // A failed write skips Commit().
  if (!out.Write(bytes) || !out.Commit()) {
    PrintFailure(out.FailureText());
    return false;
  }
  return true;
}

}  // namespace tesselin::cli
