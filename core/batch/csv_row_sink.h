#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/batch/class_list_sink.h"
#include "core/csv_io.h"
#include "runtime/text_encoding.h"

namespace tesselin {

// Where the bytes of a CSV output go: a file, standard output, memory.
class ByteTarget {
 public:
  virtual ~ByteTarget() = default;
  // Appends bytes. Returns false on a write error; the target then stays
  // failed and Commit() refuses.
  [[nodiscard]] virtual bool Write(std::string_view bytes) = 0;
  // Drops everything written so far and starts again. Returns false when
  // that is not possible.
  [[nodiscard]] virtual bool Restart() = 0;
  // Finishes the output. Returns false on any failure.
  [[nodiscard]] virtual bool Commit() = 0;
  // Drops the output: what it would replace keeps every byte it had.
  virtual void Discard() = 0;
  // Why the last call failed, in Traditional Chinese; empty when there is
  // nothing to report (a closed pipe).
  [[nodiscard]] virtual std::string FailureText() const = 0;
};

// The bytes in memory, for a page that offers them as a download.
class StringTarget : public ByteTarget {
 public:
  [[nodiscard]] bool Write(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  [[nodiscard]] bool Restart() override {
    bytes_.clear();
    return true;
  }
  [[nodiscard]] bool Commit() override { return true; }
  void Discard() override { bytes_.clear(); }
  [[nodiscard]] std::string FailureText() const override { return {}; }
  [[nodiscard]] const std::string& Bytes() const { return bytes_; }
  // Hands over the bytes written since the last call, keeping none (a page
  // passes the output on a piece at a time).
  [[nodiscard]] std::string TakeBytes() { return std::exchange(bytes_, std::string()); }

 private:
  std::string bytes_;
};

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
};

}  // namespace tesselin
