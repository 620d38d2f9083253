#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/batch/csv_row_sink.h"
#include "runtime/output_file.h"
#include "runtime/output_texts.h"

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
class OutputTarget : public ByteTarget {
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
  [[nodiscard]] bool Write(std::string_view bytes) override;
  // Drops everything written so far and starts again (not for a target
  // written straight that is not held). Returns false when that is not
  // possible.
  [[nodiscard]] bool Restart() override;
  // Finishes the output: renames the file into place, or copies the held
  // bytes to the target. Returns false on any failure.
  [[nodiscard]] bool Commit() override;
  // Drops the output: a replaced file keeps every byte it had.
  void Discard() override;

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
  [[nodiscard]] std::string FailureText() const override;

 private:
  std::string name_;
  bool standard_output_ = false;
  bool opened_ = false;
  OutputFile file_;
};

// Writes `bytes` to `out` and commits it; on failure prints why
// (PrintFailure) and returns false.
[[nodiscard]] bool WriteAndCommit(OutputTarget& out, std::string_view bytes);

// The refusal of a binary file (`kind`: "PNG", "PDF", "Excel 活頁簿") for a
// terminal, with the hint to name a file or use a pipe.
[[nodiscard]] std::string BinaryToTerminalText(std::string_view kind);

}  // namespace tesselin::cli
