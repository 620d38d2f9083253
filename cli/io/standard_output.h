#pragma once

#include <string_view>

namespace tesselin::cli {

// True for the names of standard output (and input) on a command line: the
// empty text and "-".
[[nodiscard]] bool IsStandardStreamName(std::string_view name);

// Notes that standard output was closed when the process started (it now
// writes nowhere), and tells so.
void NoteStandardOutputClosed();
[[nodiscard]] bool StandardOutputWasClosed();

// Flushes standard output at the end of a command that printed to it and
// turns a write error into the command's status: prints "無法寫入標準輸出" and
// returns kExitFailure on an error (quietly for a closed pipe), `status`
// otherwise.
[[nodiscard]] int FinishStandardOutput(int status);

}  // namespace tesselin::cli
