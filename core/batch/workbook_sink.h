#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/batch/class_list_sink.h"
#include "core/batch/workbook_module.h"
#include "runtime/text_encoding.h"

namespace tesselin {

// `text` (UTF-8) as a workbook cell holds it, so that Excel reads back every
// character: a character that XML cannot hold (U+0000 to U+001F but the tab
// and the line feed, U+FFFE, U+FFFF) and the carriage return, which XML
// reads as a line feed, are written _xHHHH_ (four hexadecimal digits), the
// workbook's escape; so is the underscore of a text that reads as one
// ("_x0041_" is written "_x005F_x0041_"). Bytes that are not UTF-8 each
// become U+FFFD.
[[nodiscard]] std::string WorkbookText(std::string_view text);

// The rows of a batch run as an Excel workbook of one sheet, through
// libxlsxwriter. The header row is bold and the sheet's first row frozen; a
// class list without a header gets one (姓名或座號, the five subjects, blanks
// over the list's further columns, then the result captions). In every other
// row the first cell (a name or seat number) and the list's own further
// cells are text, the five score cells are numbers where they hold a number
// (text otherwise: 缺考), the results are numbers and 備註 is text. The
// results of every row sit under their captions and its note under 備註,
// whatever the row's width: the cells of a row wider than the header go after
// 備註. Cells are read in the encoding given to Open() or Restart(); every
// text is written as WorkbookText gives it.
//
// In the workbook module (tesselin-workbooks), or linked with the library
// tesselin_workbook. libxlsxwriter writes the workbook to the temporary file of an OutputFile:
// beside a regular target, which Commit() renames over it (until then, and
// after any failure, the target keeps every byte it had); in the system's
// temporary folder for a target written straight (a FIFO, a descriptor),
// which Commit() copies to it.
class WorkbookRowSink : public WorkbookSink {
 public:
  WorkbookRowSink();
  ~WorkbookRowSink() override;
  WorkbookRowSink(const WorkbookRowSink&) = delete;
  WorkbookRowSink& operator=(const WorkbookRowSink&) = delete;

  // Starts the workbook for `target` (named `name`, UTF-8, in messages),
  // reading cells in `encoding`. Returns false (and sets Error()) when the
  // temporary file or the workbook cannot be made, or when this build writes
  // no workbooks (WritesWorkbooks()).
  [[nodiscard]] bool Open(const std::filesystem::path& target, std::string_view name,
                          TextEncoding encoding) override;
  // Drops every row so far and starts again, reading cells in `encoding`.
  // Returns false (and sets Error()) when the workbook cannot be made again.
  [[nodiscard]] bool Restart(TextEncoding encoding) override;

  void Scores(const ScoreColumns& columns) override;
  void Header(std::span<const std::string_view> cells) override;
  void Row(std::span<const std::string_view> cells, const RowResult* result,
           std::string_view note) override;
  // Closes the workbook, reads it back and puts it in place. Returns false
  // (and sets Error()) when a row could not be written (a sheet holds
  // 1,048,576 rows and 16,384 columns), the file could not be finished or
  // put in place; the target is then untouched.
  [[nodiscard]] bool Commit() override;
  // Removes the temporary file; the target keeps its bytes.
  void Discard() override;
  // True when the target is a terminal (after Open()).
  [[nodiscard]] bool IsTerminal() const override;

  // The message of the first failure, in Traditional Chinese, naming the
  // target.
  [[nodiscard]] std::string Error() const override;

 private:
  [[nodiscard]] bool Finish();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tesselin
