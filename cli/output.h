#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/output_file.h"

namespace tesselin::cli {

// The output of a command: the target named by -o, or standard output for
// "-" and for no -o at all, written through OutputFile, which decides how
// (PlanOutput): a regular file is written whole or not at all through a
// temporary file and a rename; a device, a FIFO, standard output and every
// other descriptor (/dev/stdout, a link into /proc/self/fd) are written
// straight, in order, never replaced.
//
//   OutputTarget out;
//   if (!out.Open(options.output)) { PrintError(out.FailureText()); ... }
//   if (!out.Write(bytes) || !out.Commit()) { PrintError(out.FailureText()); ... }
//
// Nothing reaches a replaced file before Commit(). A target written
// straight gets the bytes as they come, unless `hold` is given to Open():
// then they wait in a private temporary file and reach it only at Commit(),
// so that a run that fails shows nothing. A closed pipe (the reader of
// `| head` gone) is not reported: PipeClosed() tells, and FailureText() is
// then empty.
class OutputTarget {
 public:
  OutputTarget() = default;
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;

  // `name` is the -o text (UTF-8); empty or "-" means standard output.
  // Returns false when the target is refused or cannot be opened, or the
  // temporary file cannot be made.
  [[nodiscard]] bool Open(std::string_view name, bool hold = false);
  // Appends bytes. Returns false on a write error; the target then stays
  // failed and Commit() refuses.
  [[nodiscard]] bool Write(std::string_view bytes);
  // Drops everything written so far and starts again (not for a target
  // written straight that is not held). Returns false when that is not
  // possible.
  [[nodiscard]] bool Restart();
  // Finishes the output: renames the file into place, or copies the held
  // bytes to the target. Returns false on any failure.
  [[nodiscard]] bool Commit();
  // Drops the output: a replaced file keeps every byte it had.
  void Discard();

  // A path that tools which write files themselves (image and PDF writers)
  // may fill instead of calling Write(): the temporary file. Empty for a
  // target written straight that is not held.
  [[nodiscard]] std::filesystem::path WritablePath() const;

  [[nodiscard]] bool IsStandardOutput() const { return standard_output_; }
  // True when the target is a terminal (standard output or a named one).
  [[nodiscard]] bool IsTerminal() const { return file_.IsTerminal(); }
  [[nodiscard]] bool PipeClosed() const { return file_.PipeClosed(); }
  // "無法寫入輸出檔：NAME（reason）", "無法寫入標準輸出（reason）", or for the
  // temporary file "無法寫入輸出檔：NAME（暫存檔 TEMP：reason）" and
  // "無法寫入暫存檔：TEMP（reason）"; empty after a closed pipe.
  [[nodiscard]] std::string FailureText() const;

 private:
  std::string name_;
  bool standard_output_ = false;
  bool opened_ = false;
  OutputFile file_;
};

// The refusal of a binary file (`kind`: "PNG", "PDF", "Excel 活頁簿") for a
// terminal, with the hint to name a file or use a pipe.
[[nodiscard]] std::string BinaryToTerminalText(std::string_view kind);

// The message of a temporary file that failed: "無法寫入暫存檔：TEMP（reason）".
[[nodiscard]] std::string TemporaryFileText(const std::filesystem::path& temporary,
                                            std::string_view reason);

// Flushes standard output at the end of a command that printed to it and
// turns a write error into the command's status: prints "無法寫入標準輸出" and
// returns kExitFailure on an error (quietly for a closed pipe), `status`
// otherwise.
[[nodiscard]] int FinishStandardOutput(int status);

// The first of `inputs` (UTF-8 paths, "-" for standard input) that is the
// same file as the output `output` (a path, or empty or "-" for standard
// output), by any path or link. Only existing regular files are compared.
// Returns nullopt when there is none.
[[nodiscard]] std::optional<std::string> SameFileAsOutput(std::string_view output,
                                                          const std::vector<std::string>& inputs);

// The message of a refused output: "輸出檔不可與輸入檔相同：OUT 與 IN 是同一個檔案",
// or for standard output "標準輸出不可與輸入檔相同：IN".
[[nodiscard]] std::string SameFileText(std::string_view output, std::string_view input);

// Opens the input named on a command line (UTF-8; "-" is standard input) for
// reading bytes, as OpenFileForReading does. Returns nullptr, with errno set,
// when it cannot be opened.
struct InputCloser {
  void operator()(std::FILE* file) const;
};
using InputHandle = std::unique_ptr<std::FILE, InputCloser>;
[[nodiscard]] InputHandle OpenInput(std::string_view name);

// Opens the file at `path` for reading bytes (a wide name on Windows, so
// every name opens): a regular file, a pipe, a device, anything but a
// folder. Returns nullptr, with errno set, when it cannot be opened (EISDIR
// for a folder).
[[nodiscard]] InputHandle OpenFileForReading(const std::filesystem::path& path);

// Prepares the process before any command: the handlers that remove
// temporary files on SIGINT, SIGTERM and SIGHUP; SIGPIPE and SIGXFSZ
// ignored, so that a closed pipe and a file-size limit fail a write (EPIPE,
// EFBIG) instead of ending the process, and every temporary file is removed
// on the way out; and standard streams that are closed replaced, so that no
// file the program opens can take their place (a closed standard output
// then fails every write, and is reported).
void PrepareProcess();

}  // namespace tesselin::cli
