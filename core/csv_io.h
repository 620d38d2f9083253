#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text_encoding.h"

namespace tesselin {

// How a line breaks the quoting rules, when it does.
enum class CsvProblem {
  kNone,
  kUnclosedQuote,  // a quoted field still open at the end of its line
  kStrayQuote,     // a quote inside an unquoted field, or text after a closing quote
};

// One record of a class list: one line of the input.
struct CsvRecord {
  // The fields, in order. For a line with a problem, the whole line as one
  // field, so that it can be written back as it was.
  std::span<const std::string_view> fields;
  std::int64_t line = 0;  // 1-based line number in the input
  CsvProblem problem = CsvProblem::kNone;
  // The line held a quote: its fields may not lie in the line as they are.
  bool quoted = false;
  // The line end that ended it: "\r\n", "\n", "\r", or empty for a last
  // line without one.
  std::string_view line_end;
};

// Splits text fed in pieces of any size at its line ends: a line feed, a
// carriage return and line feed, or a carriage return alone (old Mac text),
// in any mix. This is the one rule of line ends for every text read as lines
// (class lists, published tables). `on_text(text, line_end)` is called for
// each run of a line's text, in order: `line_end` is "\n", "\r\n" or "\r" when
// the run ends its line, and empty when the line goes on in a later piece. A
// carriage return at the end of a piece waits for the next piece, so that a
// CR LF split between two pieces is one line end. Holds no text itself.
class LineSplitter {
 public:
  // Called for each run; the views are valid only during the call.
  using TextHandler = std::function<void(std::string_view text, std::string_view line_end)>;

  explicit LineSplitter(TextHandler on_text) : on_text_(std::move(on_text)) {}

  // Reads the next piece.
  void Feed(std::string_view text);
  // Ends the input: a carriage return still waiting ends its line. A last
  // line without a line end was handed over (with an empty `line_end`) as it
  // came.
  void Finish();

 private:
  TextHandler on_text_;
  bool after_cr_ = false;  // the last piece ended in a carriage return
};

// The longest line and the longest cell of a class list, in bytes (of the
// list's UTF-8, or of its Big5 as it is): a list with a longer one is no
// class list, and reading it would hold all of it.
inline constexpr std::size_t kMaxClassListLine = std::size_t{16} << 20;
inline constexpr std::size_t kMaxClassListCell = std::size_t{1} << 20;

// Where a class list first went beyond kMaxClassListLine or
// kMaxClassListCell: its line (1-based; 0 when it never did) and, for a
// cell, its column (1-based; 0 for a line).
struct CsvOverflow {
  std::int64_t line = 0;
  std::size_t column = 0;
};

// Reads the records of a class list, fed in pieces of any size. A record is
// one line (ended as LineSplitter ends lines), so that a quote left open
// can never swallow the lines after it, and memory stays within a small
// multiple of the longest line whatever the quotes do. Fields are separated
// by commas or by tabs, decided on the first line that is not empty: tabs
// when it holds more tabs than commas outside quotes. Fields are kept byte
// for byte: blanks around an unquoted field are part of it. A field that
// starts with a quote is quoted: it ends at the next lone quote, which must
// be followed by the separator or the end of the line, and a doubled quote
// inside it stands for one quote. Lines with nothing on them are not
// records, but they count in the line numbers. A line longer than
// kMaxClassListLine, or a record with a field longer than
// kMaxClassListCell (a line with a problem is one field), ends the
// reading: Overflow() says where, no record is taken after it, and the text
// held is let go, so that memory stays bounded whatever the input.
//
// The reader is ours rather than libcsv's because a record must end at its
// line: libcsv lets a quoted field run on over line breaks, so one stray
// quote would swallow the rest of the list into one cell.
class CsvReader {
 public:
  // Called once per record; the record's views are valid only during the call.
  using RecordHandler = std::function<void(const CsvRecord& record)>;

  explicit CsvReader(RecordHandler on_record);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Reads the next piece, calling the handler for every line it ends.
  void Feed(std::string_view bytes);
  // Ends the input: a last line without a line feed is a record too.
  void Finish();

  // The separator in use (',' until the first line that is not empty).
  [[nodiscard]] char Separator() const { return separator_; }

  // Where the input went beyond a limit, if it did (line 0 otherwise).
  [[nodiscard]] const CsvOverflow& Overflow() const { return overflow_; }

 private:
  // The fuzz target's look at the bytes held for lines not yet ended.
  friend class CsvReaderProbe;

  // Takes one ended line: counts it, decides the separator on the first
  // that is not empty, and hands its record (its fields) to the handler.
  void SplitLine(std::string_view text, std::string_view line_end);
  // Splits a line that holds a quote; returns its problem.
  CsvProblem SplitQuoted(std::string_view text);

  RecordHandler on_record_;
  char separator_ = ',';
  bool separator_known_ = false;
  std::int64_t line_ = 0;
  LineSplitter lines_;
  std::string pending_;   // the start of a line that a later piece ends
  std::string unquoted_;  // the texts of quoted fields, without their quotes
  std::vector<std::string_view> views_;
  CsvOverflow overflow_;
};

// True when a spreadsheet that opens a CSV file could take `cell` for a
// formula: it is not a numeric text (StrictNumber: blanks, a sign, digits, a
// point, an exponent), and it begins with = + - @, a tab or a carriage
// return, or with one of = + - @ after blanks and line breaks. `cell` is
// UTF-8 or Big5: the characters looked at are ASCII in both.
[[nodiscard]] bool CouldBeFormula(std::string_view cell);

// The mark that goes before a text cell that CouldBeFormula, so that a
// spreadsheet shows it as the text it is and never evaluates it: in UTF-8
// U+200B ZERO WIDTH SPACE, which shows nothing, so that the cell shows the
// same text (a leading apostrophe is shown as it is by Excel and LibreOffice
// opening a CSV file); in Big5, which has no character that shows nothing,
// an apostrophe.
[[nodiscard]] std::string_view TextCellMark(TextEncoding encoding);

// `cell` as a CSV file for a spreadsheet holds it: unchanged, or after
// TextCellMark(encoding) when CouldBeFormula(cell).
[[nodiscard]] std::string SpreadsheetCell(std::string_view cell, TextEncoding encoding);

// Writes CSV records through a buffer of its own to a byte sink. A text field
// (Field) is made a SpreadsheetCell first, in the encoding the writer is made
// for; then it is written as it is unless it holds a comma, a quote, a line
// break, a tab, or starts or ends with a blank, when libcsv quotes it
// (doubling its quotes). Numbers and PlainField are written as they are.
class CsvWriter {
 public:
  // Takes the bytes of a full buffer; returns false when they could not be
  // written.
  using ByteSink = std::function<bool(std::string_view bytes)>;

  // `line_end` ends every record ("\r\n" or "\n"); text fields are in
  // `encoding`.
  CsvWriter(ByteSink sink, std::string line_end, TextEncoding encoding = TextEncoding::kUtf8);
  // Hands what is left to the sink (Flush), unless Drop() came last.
  ~CsvWriter();
  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  // Appends one text field to the current record, as SpreadsheetCell makes
  // it.
  void Field(std::string_view cell);
  // Appends one field of raw bytes that are known to need no quoting (digits
  // and signs, for instance).
  void PlainField(std::string_view text);
  // Appends one whole number as a field.
  void Number(long long value);
  // Appends whole numbers, one field each.
  void Numbers(std::span<const long long> values);
  void Numbers(std::span<const int> values);
  // Appends one empty field.
  void EmptyField() { PlainField({}); }
  // Appends `count` empty fields.
  void EmptyFields(std::size_t count);
  // Writes raw bytes before any record (a byte-order mark).
  void Raw(std::string_view bytes);
  // Ends the current record.
  void EndRecord();
  // Sets the line end of the records that follow.
  void SetLineEnd(std::string line_end) { line_end_ = std::move(line_end); }
  // Sets the encoding of the text fields that follow.
  void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }
  // Hands the buffer to the sink. Returns false when any write so far has
  // failed.
  [[nodiscard]] bool Flush();
  // Forgets what the buffer holds and any failure so far, for an output that
  // starts again.
  void Drop();

 private:
  // Space for `size` more bytes at the end of the buffer, made when it lacks it.
  char* SpaceFor(std::size_t size);
  // Appends `text` as one field, quoted when it needs quotes.
  void QuotedIfNeeded(std::string_view text);

  ByteSink sink_;
  std::string line_end_;
  TextEncoding encoding_;  // of the text fields
  std::string buffer_;
  std::size_t used_ = 0;  // bytes of buffer_ holding output
  bool record_started_ = false;
  bool failed_ = false;
};

}  // namespace tesselin
