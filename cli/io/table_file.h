#pragma once

#include <string>

#include "core/published_table/table_reader.h"

namespace tesselin::cli {

// Reads the table file `argument` (UTF-8 path), or standard input when it
// is "-", once and in pieces, whatever it is: a file, a pipe, /dev/stdin,
// <(…), into a TableReader. Inputs above kMaxTableBytes bytes are refused; a
// failure to open or read names the system's cause ("Is a directory",
// "Permission denied").
[[nodiscard]] TableFile ReadTableFile(const std::string& argument);

}  // namespace tesselin::cli
