#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/batch/class_list_sink.h"
#include "core/csv_io.h"
#include "runtime/byte_target.h"
#include "runtime/text_encoding.h"

namespace tesselin {

// How a CSV output of a class list is laid out.
struct CsvLayout {
  // A UTF-8 output starts with a byte-order mark, so that Excel reads it as
  // UTF-8 (a Big5 output never has one).
  bool bom = true;
  // Records end as the input's first record ends; otherwise in CRLF.
  bool input_line_ends = false;
};

// Writes the rows of a class list as CSV to a ByteTarget: the input's cells
// unchanged (a text cell that a spreadsheet could take for a formula after
// a mark, as SpreadsheetCell gives it), the weighted total as DoubleToText
// gives it, whole numbers, and our own texts (captions and notes) in the
// encoding of the cells: UTF-8 until Restart says otherwise.
class CsvRowSink : public ClassListSink {
 public:
  CsvRowSink(ByteTarget& target, CsvLayout layout);
  void Start(std::string_view first_line_end) override;
  void Scores(const ScoreColumns& columns) override;
  void Header(std::span<const std::string_view> cells) override;
  void Row(std::span<const std::string_view> cells, const RowResult* result,
           std::string_view note) override;
  [[nodiscard]] bool Restart(TextEncoding encoding) override;
  [[nodiscard]] bool Commit() override;
  void Discard() override;
  [[nodiscard]] std::string Error() const override;

 private:
  void OwnText(std::string_view utf8);
  void Cells(std::span<const std::string_view> cells);

  ByteTarget& target_;
  CsvLayout layout_;
  TextEncoding encoding_ = TextEncoding::kUtf8;
  CsvWriter writer_;
  std::string total_;  // the text of a weighted total, kept for its buffer
  bool bom_written_ = false;
  // The scores lie in columns 1 to 5, where a plain row's are copied at once.
  bool usual_columns_ = true;
};

}  // namespace tesselin
