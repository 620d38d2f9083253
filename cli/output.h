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

// The output of a command: the file named by -o, written whole or not at all
// through OutputFile, or standard output for "-" and for no -o at all.
//
//   OutputTarget out;
//   if (!out.Open(options.output)) { PrintError(out.FailureText()); ... }
//   if (!out.Write(bytes) || !out.Commit()) { PrintError(out.FailureText()); ... }
//
// Nothing reaches the named file before Commit(). Standard output is written
// as it comes, unless `hold` is given to Open(): then the bytes wait in a
// temporary file and reach standard output only at Commit(), so that a run
// that fails shows nothing. A closed pipe on standard output (the reader of
// `| head` gone) is not reported: PipeClosed() tells, and FailureText() is
// then empty.
class OutputTarget {
 public:
  OutputTarget() = default;
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;

  // `name` is the -o text (UTF-8); empty or "-" means standard output.
  // Returns false when the temporary file cannot be made.
  [[nodiscard]] bool Open(std::string_view name, bool hold = false);
  // Appends bytes. Returns false on a write error; the target then stays
  // failed and Commit() refuses.
  [[nodiscard]] bool Write(std::string_view bytes);
  // Drops everything written so far and starts again (not for standard
  // output that is not held). Returns false when that is not possible.
  [[nodiscard]] bool Restart();
  // Finishes the output: renames the file into place, or copies the held
  // bytes to standard output and flushes it. Returns false on any failure.
  [[nodiscard]] bool Commit();
  // Drops the output: the named file keeps every byte it had.
  void Discard();

  // A path that tools which write files themselves (image and PDF writers)
  // may fill instead of calling Write(): the temporary file, also for held
  // standard output. Empty for standard output that is not held.
  [[nodiscard]] std::filesystem::path WritablePath() const;

  [[nodiscard]] bool IsStandardOutput() const { return standard_output_; }
  [[nodiscard]] bool PipeClosed() const { return pipe_closed_; }
  // "無法寫入輸出檔：NAME（reason）" or "無法寫入標準輸出（reason）"; empty after
  // a closed pipe.
  [[nodiscard]] std::string FailureText() const;

 private:
  bool Fail(std::string reason);

  std::string name_;
  std::filesystem::path path_;
  bool standard_output_ = false;
  bool hold_ = false;
  bool failed_ = false;
  bool pipe_closed_ = false;
  std::string reason_;
  OutputFile file_;
};

// Writes bytes to standard output. Returns false on a write error; sets
// `pipe_closed` when the reader has gone away.
[[nodiscard]] bool WriteStandardOutput(std::string_view bytes, bool& pipe_closed);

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
// temporary files on SIGINT, SIGTERM and SIGHUP, and standard streams that
// are closed replaced, so that no file the program opens can take their
// place (a closed standard output then fails every write, and is reported).
void PrepareProcess();

}  // namespace tesselin::cli
