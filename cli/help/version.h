#pragma once

#include <string>

namespace tesselin::cli {

// What `tesselin-cli --version` prints: the tool's version, then each library
// it is built with (libxlsxwriter and Qt where they are linked), its version
// and its licence, one per line, and where the full licence texts lie. Ends
// with a line end.
std::string VersionText();

}  // namespace tesselin::cli
