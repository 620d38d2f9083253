#pragma once

#include <csv.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tesselin::cli {

// Reads CSV records with libcsv, fed in pieces of any size, so that memory
// stays bounded by the longest record whatever the number of records. Fields
// are kept byte for byte: blanks around an unquoted field are part of it (the
// library's trimming is turned off), quoted fields lose their quotes and their
// doubled quotes, and a field may hold commas and line breaks when quoted.
// Lines with no field at all (blank lines) are not records.
class CsvReader {
 public:
  // Called once per record with its fields, in order; the views are valid
  // only during the call.
  using RecordHandler = std::function<void(const std::vector<std::string_view>& fields)>;

  explicit CsvReader(RecordHandler on_record);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Parses the next piece, calling the handler for every record it ends.
  // Returns false when the library fails (out of memory).
  bool Feed(std::string_view bytes);
  // Ends the input: a last record without a line break is handed over too,
  // unless it ends inside a quoted field. Returns false when it does
  // (UnclosedQuote() then tells) or when the library fails.
  bool Finish();
  // True when Finish found the input ending inside a quoted field.
  bool UnclosedQuote() const { return unclosed_quote_; }

 private:
  static void OnField(void* data, std::size_t size, void* self);
  static void OnRecordEnd(int terminator, void* self);

  csv_parser parser_{};
  bool ready_ = false;
  bool unclosed_quote_ = false;
  RecordHandler on_record_;
  // The fields of the record being read, one after the other, and where each
  // ends; both keep their capacity from record to record.
  std::string bytes_;
  std::vector<std::size_t> ends_;
  std::vector<std::string_view> views_;
};

// Writes CSV records to a stream through a buffer of its own. A field is
// written as it is unless it holds a comma, a quote, a line break, or starts
// or ends with a blank; then libcsv quotes it (doubling its quotes).
class CsvWriter {
 public:
  // `line_end` ends every record ("\r\n" or "\n").
  CsvWriter(std::ostream& out, std::string line_end);
  ~CsvWriter();
  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  // Appends one field to the current record.
  void Field(std::string_view text);
  // Appends one field of raw bytes that are known to need no quoting (digits
  // and signs, for instance).
  void PlainField(std::string_view text);
  // Appends one whole number as a field.
  void Number(long long value);
  // Appends whole numbers, one field each.
  void Numbers(std::span<const long long> values);
  // Appends one empty field.
  void EmptyField() { PlainField({}); }
  // Writes raw bytes before any record (a byte-order mark).
  void Raw(std::string_view bytes);
  // Ends the current record.
  void EndRecord();
  // Hands the buffer to the stream and flushes it. Returns false when the
  // stream has failed.
  bool Flush();

 private:
  // Room for `size` more bytes at the end of the buffer.
  char* Room(std::size_t size);

  std::ostream& out_;
  std::string line_end_;
  std::string buffer_;
  std::size_t used_ = 0;  // bytes of buffer_ holding output
  bool record_started_ = false;
};

}  // namespace tesselin::cli
