#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace tesselin::cli {

// The check of every -o option: an empty name, or a name of a folder (one
// that ends in /, . or .., KindOfOutputName), is refused before the command
// runs (exit 2), with the system's reason for a folder ("Not a directory"
// when it names a file, as the shell's `>` says). "-" is standard output.
[[nodiscard]] CLI::Validator OutputNameValidator();

}  // namespace tesselin::cli
