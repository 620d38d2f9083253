#pragma once

namespace tesselin::cli {

// Prepares the process before any command: the handlers that remove
// temporary files on SIGINT, SIGTERM and SIGHUP; SIGPIPE and SIGXFSZ
// ignored, so that a closed pipe and a file-size limit fail a write (EPIPE,
// EFBIG) instead of ending the process, and every temporary file is removed
// on the way out; and standard streams that are closed replaced, so that no
// file the program opens can take their place (a closed standard output
// then fails every write, and is reported).
void PrepareProcess();

}  // namespace tesselin::cli
