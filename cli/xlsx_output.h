#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/encoding.h"

namespace tesselin::cli {

// True when `file_name` ends in ".xlsx" (any case).
[[nodiscard]] bool IsXlsxFileName(std::string_view file_name);

// True when this build writes workbooks (it was built with libxlsxwriter).
[[nodiscard]] bool XlsxAvailable();

// The output of `batch` as an Excel workbook of one sheet. It takes the CSV
// records that batch writes (through Stream(), in `encoding`) and turns each
// into a row. A first record whose last field is 備註 is the header; when the
// first record is a candidate instead, a header is written before it (姓名或座號,
// the five subjects, blanks for the input's further columns, then
// `result_captions`). The header is bold and the sheet's first row is frozen.
// In every other row the first column (a name or seat number) is text, the
// five score columns after it are numbers where they hold a number (text
// otherwise, 缺考 for instance), the columns of `result_captions` but the
// last are numbers (empty cells where empty) and the last column, the note,
// is text. The columns of a row are counted from its own end, so a row of
// another width keeps its results in place. Every text is UTF-8 in the
// workbook; bytes that are not (a Big5 text with no UTF-8 form) become
// U+FFFD.
//
// libxlsxwriter writes the workbook to the temporary file of an OutputFile
// beside the target, which is renamed over the target once the workbook is
// closed; on any failure it is removed, so the target holds a whole workbook
// or keeps what it had.
class BatchWorkbook {
 public:
  // `result_captions`: the UTF-8 captions of the columns batch adds, 備註
  // last.
  BatchWorkbook(TextEncoding encoding, std::vector<std::string> result_captions);
  ~BatchWorkbook();
  BatchWorkbook(const BatchWorkbook&) = delete;
  BatchWorkbook& operator=(const BatchWorkbook&) = delete;

  // Starts the workbook for `target`. Returns false (and sets Error()) when
  // the temporary file cannot be made or this build writes no workbooks.
  [[nodiscard]] bool Open(const std::filesystem::path& target);

  // The stream that batch writes its CSV records to.
  [[nodiscard]] std::ostream& Stream();

  // Ends the input, closes the workbook and puts it at the target. Returns
  // false (and sets Error()) on any failure: a CSV record left open, more
  // rows than a sheet holds (1,048,576), a failed write; the target is then
  // untouched.
  [[nodiscard]] bool Commit();

  // A short description of the last failure, in Traditional Chinese.
  [[nodiscard]] const std::string& Error() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tesselin::cli
