/*
 * Turns CSV text streamed to it into an Excel workbook. Bytes written to Stream() pass through
 * CsvFeed to a CSV reader, which hands each record to State::Record to become a sheet row. Open
 * comes first and Commit last; until then the workbook lives in a temporary file beside the
 * target. The first failure is kept in the state, makes Record skip later records and makes Commit
 * return false. In a build without TESSELIN_HAVE_XLSX, Open fails with a message.
 */
#include "cli/xlsx_output.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <streambuf>
#include <utility>
#include <vector>

#include "cli/common.h"
#include "cli/csv_io.h"
#include "core/subjects.h"
#include "runtime/numbers.h"
#include "runtime/output_file.h"
#include "runtime/paths.h"

#ifdef TESSELIN_HAVE_XLSX
#include <xlsxwriter.h>
#endif

namespace tesselin::cli {
namespace {

// The columns of a candidate: a name, then the five raw scores.
constexpr std::size_t kFirstScoreColumn = 1;
// One past the last score column: with five subjects 1 + 5 = 6, so the scores are in columns 1 to
// 5.
constexpr std::size_t kEndScoreColumn = kFirstScoreColumn + kSubjectCount;

// Hands every byte written to it to a CSV reader.
class CsvFeed : public std::streambuf {
 public:
  explicit CsvFeed(CsvReader& reader) : reader_(reader) {}
  bool Failed() const { return failed_; }

 protected:
  // Reports the full count even when the reader fails, so the stream shows no error to its writer;
  // the failure is kept in failed_, and Commit asks for it.
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    std::string_view piece(bytes, static_cast<std::size_t>(count));
    // A byte-order mark before the first record has no place in a workbook.
    if (at_start_ && piece.starts_with(kUtf8Bom)) {
      piece.remove_prefix(kUtf8Bom.size());
    }
    // Stays true after a write that was empty or held only the mark, and turns false with the
    // first byte of content.
    at_start_ = at_start_ && piece.empty();
    if (!reader_.Feed(piece)) {
      failed_ = true;
    }
    return count;
  }
  // This buffer has no put area, so characters written singly arrive here and take the same way as
  // longer pieces. not_eof makes the result a success even when c is eof.
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      const char byte = traits_type::to_char_type(c);
      xsputn(&byte, 1);
    }
    return traits_type::not_eof(c);
  }

 private:
  CsvReader& reader_;
  bool at_start_ = true;
  bool failed_ = false;
};

}  // namespace

bool IsXlsxFileName(std::string_view file_name) {
  constexpr std::string_view kExtension = ".xlsx";
  if (file_name.size() < kExtension.size()) {
    return false;
  }
  // For "list.XLSX", 9 characters long, this is the part from position 4. Only A to Z are folded
  // below, so the locale plays no part.
  const std::string_view end = file_name.substr(file_name.size() - kExtension.size());
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
    if (c != kExtension[i]) {
      return false;
    }
  }
  return true;
}

bool XlsxAvailable() {
#ifdef TESSELIN_HAVE_XLSX
  return true;
#else
  return false;
#endif
}

// Holds the whole chain from stream to sheet. Members are initialised in the order they are
// declared, and that order matters: result_columns counts the captions already moved in, feed
// refers to reader, and stream points to feed. The reader's callback captures `this`, so a State
// must stay at one address.
struct BatchWorkbook::State {
  State(TextEncoding text_encoding, std::vector<std::string> captions)
      : encoding(text_encoding),
        result_captions(std::move(captions)),
        result_columns(result_captions.empty() ? 0 : result_captions.size() - 1),
        reader([this](const std::vector<std::string_view>& fields) { Record(fields); }),
        feed(reader),
        stream(&feed) {}

  ~State() { Discard(); }

  void Discard() {
#ifdef TESSELIN_HAVE_XLSX
    if (workbook != nullptr) {
      // Closing is the only way to free it; the file it leaves is removed.
      workbook_close(workbook);
      // Keeps a second Discard, such as the destructor's after a failed Commit, from closing the
      // workbook again.
      workbook = nullptr;
    }
#endif
    out.Discard();
  }

  // The first message wins, since later failures are often only its consequences.
  void Fail(const std::string& message) {
    if (error.empty()) {
      error = message;
    }
  }

  // A field that does not decode goes on with its bytes as they are instead of failing the record.
  std::string Utf8(std::string_view field) const {
    return DisplayText(ToUtf8(field, encoding).value_or(std::string(field)));
  }

  void Record(const std::vector<std::string_view>& fields);
#ifdef TESSELIN_HAVE_XLSX
  bool WriteCell(lxw_col_t column, std::string_view field, bool header, bool numeric);
  bool WriteOwnHeader(std::size_t input_columns);
#endif

  TextEncoding encoding;
  std::vector<std::string> result_captions;  // UTF-8, 備註 last
  // The note column, last of the captions, is not counted: 4 captions give 3 result columns. The
  // test for empty keeps 0 - 1 from wrapping round.
  std::size_t result_columns;
  CsvReader reader;
  CsvFeed feed;
  std::ostream stream;
  // The workbook is written to this file's temporary file, beside the target.
  OutputFile out;
  std::string error;
  // Index of the next sheet row; 0 also means that no header has been written yet.
  std::uint32_t row = 0;
#ifdef TESSELIN_HAVE_XLSX
  lxw_workbook* workbook = nullptr;
  // sheet and bold belong to the workbook and are freed when it closes, so nothing may be written
  // to the stream after Commit.
  lxw_worksheet* sheet = nullptr;
  lxw_format* bold = nullptr;
#endif
};

#ifdef TESSELIN_HAVE_XLSX
// Writes one cell of the current row: a number where `numeric` and the field
// is one, text otherwise, bold in the header. Returns false (and fails) when
// the sheet refuses it.
bool BatchWorkbook::State::WriteCell(lxw_col_t column, std::string_view field, bool header,
                                     bool numeric) {
  // A field in a numeric column that is no number falls through to the text branch, so its content
  // is kept.
  const std::optional<double> number = numeric ? StrictNumber(field) : std::optional<double>();
  lxw_error written = LXW_NO_ERROR;
  if (number) {
    written = worksheet_write_number(sheet, row, column, *number, nullptr);
  } else if (field.empty()) {
    // An empty data field needs no cell, but an empty header field gets a blank one to carry the
    // bold format.
    written = header ? worksheet_write_blank(sheet, row, column, bold) : LXW_NO_ERROR;
  } else {
    written =
        worksheet_write_string(sheet, row, column, Utf8(field).c_str(), header ? bold : nullptr);
  }
  if (written == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE) {
    Fail("列數或欄數超過 Excel 工作表的上限（1,048,576 列、16,384 欄）");
    return false;
  }
  if (written != LXW_NO_ERROR) {
    Fail(std::string("無法寫入活頁簿：") + lxw_strerror(written));
    return false;
  }
  return true;
}

// A header for a list that came without one: the candidate's columns, the
// input's further columns left blank, then the result captions.
bool BatchWorkbook::State::WriteOwnHeader(std::size_t input_columns) {
  std::vector<std::string> captions = {"姓名或座號"};
  for (const Subject subject : kSubjects) {
    captions.emplace_back(SubjectCaption(subject));
  }
  // Pads or cuts to the input's width: with 8 input columns the 6 captions gain 2 blanks, and with
  // 4 the last 2 are dropped. The result captions then start right after the input's own columns.
  captions.resize(input_columns);
  captions.insert(captions.end(), result_captions.begin(), result_captions.end());
  for (std::size_t column = 0; column < captions.size(); ++column) {
    // lxw_col_t is narrower than size_t, so this test must precede the cast; otherwise a large
    // index would wrap round to a column already written.
    if (column > std::numeric_limits<lxw_col_t>::max()) {
      Fail("欄數超過 Excel 工作表的上限（1,048,576 列、16,384 欄）");
      return false;
    }
    // The captions are UTF-8 whatever the input's encoding.
    const auto col = static_cast<lxw_col_t>(column);
    const lxw_error written =
        captions[column].empty()
            ? worksheet_write_blank(sheet, row, col, bold)
            : worksheet_write_string(sheet, row, col, captions[column].c_str(), bold);
    if (written != LXW_NO_ERROR) {
      Fail(std::string("無法寫入活頁簿：") + lxw_strerror(written));
      return false;
    }
  }
  worksheet_freeze_panes(sheet, 1, 0);
  ++row;
  return true;
}
#endif

void BatchWorkbook::State::Record(const std::vector<std::string_view>& fields) {
#ifdef TESSELIN_HAVE_XLSX
  // There is no sheet before Open succeeds, and after a failure the remaining records are read but
  // not written.
  if (sheet == nullptr || !error.empty()) {
    return;
  }
  const std::size_t width = fields.size();
  // The first record is a header if its last field is the note caption; otherwise WriteOwnHeader
  // fills row 0 and this record goes to row 1.
  const bool header = row == 0 && width > 0 && Utf8(fields.back()) == "備註";
  // With 3 result columns and 10 fields, 10 - 3 - 1 = 6: columns 0 to 5 are input, 6 to 8 results
  // and 9 the note. A record of 4 fields or fewer has no room for input beside results, so it
  // counts as input alone.
  const std::size_t first_result = width > result_columns + 1 ? width - result_columns - 1 : width;
  if (row == 0 && !header && !WriteOwnHeader(first_result)) {
    return;
  }
  for (std::size_t column = 0; column < width; ++column) {
    if (column > std::numeric_limits<lxw_col_t>::max()) {
      Fail("列數或欄數超過 Excel 工作表的上限（1,048,576 列、16,384 欄）");
      return;
    }
    // The name or seat number in column 0 stays text, so "007" keeps its zeros. The last column is
    // left out of the results because it holds the note.
    const bool numeric = !header && ((column >= kFirstScoreColumn && column < kEndScoreColumn) ||
                                     (column >= first_result && column + 1 < width));
    if (!WriteCell(static_cast<lxw_col_t>(column), fields[column], header, numeric)) {
      return;
    }
  }
  if (header) {
    worksheet_freeze_panes(sheet, 1, 0);
  }
  // Moves on only after a complete row; the early returns above leave an error set, which stops
  // later records.
  ++row;
#else
  (void)fields;
#endif
}

BatchWorkbook::BatchWorkbook(TextEncoding encoding, std::vector<std::string> result_captions)
    : state_(std::make_unique<State>(encoding, std::move(result_captions))) {}

// Defined here, where State is a complete type, as the unique_ptr needs in order to delete it.
BatchWorkbook::~BatchWorkbook() = default;

bool BatchWorkbook::Open(const std::filesystem::path& target) {
#ifdef TESSELIN_HAVE_XLSX
  if (!state_->out.Open(target)) {
    state_->Fail("無法寫入輸出檔");
    return false;
  }
  lxw_workbook_options options{};
  // In this mode libxlsxwriter keeps only the current row in memory, so rows must be written from
  // top to bottom and cannot be revisited.
  options.constant_memory = LXW_TRUE;
  // The workbook goes to the temporary path, so a run that fails part way does not write over the
  // target.
  const std::string scratch = PathToUtf8(state_->out.TemporaryPath());
  state_->workbook = workbook_new_opt(scratch.c_str(), &options);
  if (state_->workbook == nullptr) {
    state_->Fail("無法建立活頁簿");
    return false;
  }
  state_->sheet = workbook_add_worksheet(state_->workbook, nullptr);
  state_->bold = workbook_add_format(state_->workbook);
  // The workbook is left open on this return; the destructor of State closes it and discards the
  // file.
  if (state_->sheet == nullptr || state_->bold == nullptr) {
    state_->Fail("無法建立活頁簿");
    return false;
  }
  format_set_bold(state_->bold);
  return true;
#else
  (void)target;
  state_->Fail("這個版本的 tesselin-cli 無法寫入 .xlsx 檔，請改用 .csv");
  return false;
#endif
}

std::ostream& BatchWorkbook::Stream() {
  return state_->stream;
}

bool BatchWorkbook::Commit() {
#ifdef TESSELIN_HAVE_XLSX
  state_->stream.flush();
  // The reader is finished while the workbook is still open, because a record it hands over at the
  // end goes to the sheet.
  if (state_->feed.Failed() || !state_->reader.Finish()) {
    state_->Fail("無法寫入活頁簿：記憶體不足");
  }
  if (state_->workbook == nullptr) {
    state_->Fail("無法建立活頁簿");
    return false;
  }
  // Closing writes out the file and frees the workbook whether or not it succeeds, so the pointer
  // is cleared before the result is looked at.
  const lxw_error closed = workbook_close(state_->workbook);
  state_->workbook = nullptr;
  if (closed != LXW_NO_ERROR) {
    state_->Fail(std::string("無法寫入活頁簿：") + lxw_strerror(closed));
  }
  // Also catches failures from Record, which has no way to return them to whoever writes to the
  // stream.
  if (!state_->error.empty()) {
    state_->Discard();
    return false;
  }
  // Must follow the close, since the temporary file is complete only then.
  if (!state_->out.Commit()) {
    state_->Fail("無法寫入輸出檔");
    return false;
  }
  return true;
#else
  return false;
#endif
}

const std::string& BatchWorkbook::Error() const {
  return state_->error;
}

}  // namespace tesselin::cli
