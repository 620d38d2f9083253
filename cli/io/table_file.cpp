/*
 * Streams an input into a TableReader piece by piece and returns either its table or one error
 * text.
 */
#include "cli/io/table_file.h"

#include <string_view>

#include "cli/io/inputs.h"

namespace tesselin::cli {

TableFile ReadTableFile(const std::string& argument) {
  const std::string name = InputDisplayName(argument);
  TableReader reader(name);
  TableFile result;
  // The extra byte tells a table of exactly kMaxTableBytes, which is accepted, from a larger one.
  const InputRead read = ReadInput(argument, kMaxTableBytes + 1,
                                   [&reader](std::string_view piece) { reader.Feed(piece); });
  if (!read.opened) {
    result.error = name + "：無法開啟表格（" + read.error.message() + "）";
  } else if (read.bytes > kMaxTableBytes) {
    result.error = TableTooLargeText(name);
  } else if (read.error) {
    result.error = name + "：讀取表格時發生讀取錯誤（" + read.error.message() + "）";
  } else {
    // Reached only after a complete read, so a partly read table is not returned.
    return reader.Finish();
  }
  return result;
}

}  // namespace tesselin::cli
