#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesselin::cli {

// The first of `inputs` (UTF-8 paths, "-" for standard input) that is the
// same file as the output `output` (a path, or empty or "-" for standard
// output), by any path or link. Only existing regular files are compared.
// Returns nullopt when there is none. On Windows standard streams are not
// compared. One definition in cli/io/posix/, one in cli/io/windows/.
[[nodiscard]] std::optional<std::string> SameFileAsOutput(std::string_view output,
                                                          const std::vector<std::string>& inputs);

// The message of a refused output: "輸出檔不可與輸入檔相同：OUT 與 IN 是同一個檔案",
// or for standard output "標準輸出不可與輸入檔相同：IN".
[[nodiscard]] std::string SameFileText(std::string_view output, std::string_view input);

}  // namespace tesselin::cli
