#pragma once

#include <string>
#include <vector>

// One definition of each in cli/io/posix/process.cpp, one in
// cli/io/windows/process.cpp.

namespace tesselin::cli {

// Prepares the process before any command: the handlers that remove
// temporary files on SIGINT, SIGTERM and SIGHUP; SIGPIPE and SIGXFSZ
// ignored, so that a closed pipe and a file-size limit fail a write (EPIPE,
// EFBIG) instead of ending the process, and every temporary file is removed
// on the way out; and standard streams that are closed replaced, so that no
// file the program opens can take their place (a closed standard output
// then fails every write, and is reported). On Windows: standard output and
// error write their bytes as they are (binary, the console in UTF-8), so that
// output redirected to a file or read by a program holds the same bytes, and
// the same line ends, as on every other system.
void PrepareProcess();

// The arguments of the command line after the program's name, as UTF-8 and
// last first, as CLI11 takes them. On Windows they come from the wide
// command line, since the narrow `argv` is in the system code page, which
// cannot hold every file name; an argument it cannot convert is empty.
[[nodiscard]] std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace tesselin::cli
