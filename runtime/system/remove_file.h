#pragma once

#include <filesystem>

// The system's own calls behind runtime's general code, one definition in
// runtime/posix/ and one in runtime/windows/.
namespace tesselin::system {

// Removes the file named `path` (a terminated native string); does nothing
// when it cannot. Async-signal-safe.
void RemoveFileNow(const std::filesystem::path::value_type* path) noexcept;

}  // namespace tesselin::system
