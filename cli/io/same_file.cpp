/*
 * Words the refusal of an output that is also an input, naming only the input when the output is
 * standard output.
 */
#include "cli/io/same_file.h"

#include "cli/io/inputs.h"
#include "cli/io/standard_output.h"
#include "runtime/utf8.h"

namespace tesselin::cli {

std::string SameFileText(std::string_view output, std::string_view input) {
  const std::string in = InputDisplayName(input);
  if (IsStandardStreamName(output)) {
    return "標準輸出不可與輸入檔相同：" + in;
  }
  return "輸出檔不可與輸入檔相同：" + DisplayText(output) + " 與 " + in + " 是同一個檔案";
}

}  // namespace tesselin::cli
