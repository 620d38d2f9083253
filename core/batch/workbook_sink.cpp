#include "core/batch/workbook_sink.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "core/batch/workbook_check.h"
#include "core/subjects.h"
#include "runtime/errno_text.h"
#include "runtime/numbers.h"
#include "runtime/output_file.h"
#include "runtime/output_texts.h"
#include "runtime/paths.h"
#include "runtime/temporary_file.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

#ifdef TESSELIN_HAVE_XLSX
#include <xlsxwriter.h>
#endif

namespace tesselin {

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void AppendEscape(std::string& out, char32_t code_point) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out.push_back(kDigits[(code_point >> shift) & 0xF]);
  }
  out.push_back('_');
}

}  // namespace

std::string WorkbookText(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    const char32_t code_point = Utf8CodePoint(text, i, length);
    const bool xml_holds = code_point == '\t' || code_point == '\n' ||
                           (code_point >= 0x20 && code_point != 0xFFFE && code_point != 0xFFFF);
    // A text that reads as an escape is one: its underscore is escaped.
    const bool reads_as_escape = code_point == '_' && i + 6 < text.size() && text[i + 1] == 'x' &&
                                 IsHexDigit(text[i + 2]) && IsHexDigit(text[i + 3]) &&
                                 IsHexDigit(text[i + 4]) && IsHexDigit(text[i + 5]) &&
                                 text[i + 6] == '_';
    if (!xml_holds || reads_as_escape) {
      AppendEscape(out, code_point);
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

#ifdef TESSELIN_HAVE_XLSX

namespace {

// While one lives, the library's own lines ("[ERROR][./src/packager.c:…]",
// in English) go nowhere instead of to standard error: a failure is told by
// the sink's message, in Chinese, with the system's cause. Where the C
// library's standard error cannot be swapped (Windows, WebAssembly) they
// stay.
class LibraryLinesAway {
 public:
#if defined(__GLIBC__)
  LibraryLinesAway() {
    cookie_io_functions_t nowhere{};
    nowhere.write = [](void*, const char*, std::size_t size) -> ssize_t {
      return static_cast<ssize_t>(size);
    };
    away_ = fopencookie(nullptr, "w", nowhere);
    if (away_ != nullptr) {
      kept_ = stderr;
      stderr = away_;
    }
  }
  ~LibraryLinesAway() {
    if (away_ != nullptr) {
      stderr = kept_;
      std::fclose(away_);
    }
  }
#else
  // Nothing to turn away where the C library has no cookie streams; the
  // destructor of its own keeps a holder from reading as unused.
  LibraryLinesAway() = default;
  ~LibraryLinesAway() {}  // NOLINT(modernize-use-equals-default)
#endif
  LibraryLinesAway(const LibraryLinesAway&) = delete;
  LibraryLinesAway& operator=(const LibraryLinesAway&) = delete;

#if defined(__GLIBC__)
 private:
  std::FILE* away_ = nullptr;
  std::FILE* kept_ = nullptr;
#endif
};

// What went wrong inside the library, in Chinese, with the system's cause
// (`code`, an errno; 0 when there is none) where the library's own line
// would have been the only place to say it.
std::string LibraryFailureText(lxw_error error, int code) {
  std::string what;
  switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
      what = "記憶體不足";
      break;
    case LXW_ERROR_CREATING_XLSX_FILE:
      what = "無法建立活頁簿檔";
      break;
    case LXW_ERROR_CREATING_TMPFILE:
      what = "無法建立程式庫的暫存檔";
      break;
    case LXW_ERROR_READING_TMPFILE:
      what = "無法讀取程式庫的暫存檔";
      break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
      what = "無法把活頁簿壓縮寫入";
      break;
    default:
      what = std::string("程式庫的錯誤：") + lxw_strerror(error);
      code = 0;
      break;
  }
  return code != 0 ? what + "：" + ErrnoText(code) : what;
}

// The name Excel gives a column: A … Z, AA … XFD.
std::string ColumnName(std::size_t column) {
  std::string name;
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) {
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return name;
}

// The most characters Excel holds in one cell.
constexpr std::size_t kMaxCellCharacters = 32767;

// `number` with a comma between each three digits ("32,767").
std::string GroupedNumber(std::size_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, ",");
  }
  return digits;
}

// The characters of `utf8` as Excel counts them (UTF-8 sequences).
std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) {
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
}

}  // namespace

struct WorkbookRowSink::State {
  ~State() { Discard(); }

  void Fail(const std::string& message) {
    if (error.empty()) {
      error = message;
    }
  }

  // Closes the workbook, if one is open; the file it leaves stays until
  // Discard() or Commit().
  lxw_error Close() {
    lxw_error closed = LXW_NO_ERROR;
    if (workbook != nullptr) {
      const LibraryLinesAway away;
      errno = 0;
      closed = workbook_close(workbook);
      close_errno = errno;
      workbook = nullptr;
      sheet = nullptr;
      bold = nullptr;
    }
    return closed;
  }

  void Discard() {
    Close();
    out.Discard();
  }

  bool Start() {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const std::string path = PathToUtf8(out.TemporaryPath());
    // Where the system's tmpfile() cannot serve, the library's own temporary
    // files go beside the workbook.
    if (const std::filesystem::path scratch = LibraryScratchFolder(out.TemporaryPath());
        !scratch.empty()) {
      scratch_folder = PathToUtf8(scratch);
      options.tmpdir = scratch_folder.data();
    }
    const LibraryLinesAway away;
    errno = 0;
    workbook = workbook_new_opt(path.c_str(), &options);
    if (workbook != nullptr) {
      sheet = workbook_add_worksheet(workbook, nullptr);
      bold = workbook_add_format(workbook);
    }
    if (sheet == nullptr || bold == nullptr) {
      // The sheet's temporary file (tmpfile()) could not be made: the cause
      // is the system's. A workbook left half made is freed, never closed
      // (closing it would write it, and crash).
      const int code = errno;
      if (workbook != nullptr) {
        lxw_workbook_free(workbook);
        workbook = nullptr;
        sheet = nullptr;
        bold = nullptr;
      }
      Fail("無法建立活頁簿：" + name +
           (code != 0 ? "（" + LibraryFailureText(LXW_ERROR_CREATING_TMPFILE, code) + "）"
                      : std::string()));
      return false;
    }
    format_set_bold(bold);
    row = 0;
    rows_with_cells = 0;
    cell_in_row = false;
    return true;
  }

  // A cell of the input as UTF-8 (its bytes as they are when they are not
  // text of the encoding).
  std::string Utf8(std::string_view cell) const {
    return DecodeToUtf8(cell, encoding).value_or(std::string(cell));
  }

  // Checks the result of one write of cell `column` of the current row
  // (`text` for a text); false (and fails) when the sheet refused.
  bool Written(lxw_error written, std::size_t column, std::string_view text = {}) {
    if (written == LXW_NO_ERROR) {
      cell_in_row = true;
      return true;
    }
    if (written == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE) {
      Fail(TooLarge());
    } else if (written == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
      const std::string at = ColumnName(column) + std::to_string(row + 1);
      Fail("無法寫入活頁簿：" + name + "（儲存格 " + at + "，第 " + std::to_string(row + 1) +
           " 列第 " + std::to_string(column + 1) + " 欄的文字有 " +
           GroupedNumber(CharacterCount(text)) + " 個字，超過 Excel 一格能放的 " +
           GroupedNumber(kMaxCellCharacters) + " 個字）");
    } else {
      Fail("無法寫入活頁簿：" + name + "（" + LibraryFailureText(written, 0) + "）");
    }
    return false;
  }

  // "無法寫入輸出檔：NAME（reason）", naming the temporary file when it is to
  // blame.
  std::string OutputFailure() const { return OutputFileFailureText(out, name); }

  std::string TooLarge() const {
    return "列數或欄數超過 Excel 工作表的上限（" + GroupedNumber(LXW_ROW_MAX) + " 列、" +
           GroupedNumber(LXW_COL_MAX) + " 欄）：" + name;
  }

  // True when there is a place for cell `column` of the current row; else
  // the workbook fails (too large) and false.
  bool RequireColumn(std::size_t column) {
    if (column > std::numeric_limits<lxw_col_t>::max()) {
      Fail(TooLarge());
      return false;
    }
    return true;
  }

  bool Text(std::size_t column, const std::string& utf8, lxw_format* format) {
    if (!RequireColumn(column)) {
      return false;
    }
    const auto col = static_cast<lxw_col_t>(column);
    if (utf8.empty()) {
      return format == nullptr || Written(worksheet_write_blank(sheet, row, col, format), column);
    }
    const std::string text = WorkbookText(utf8);
    return Written(worksheet_write_string(sheet, row, col, text.c_str(), format), column, text);
  }

  bool Number(std::size_t column, double value) {
    return RequireColumn(column) &&
           Written(
               worksheet_write_number(sheet, row, static_cast<lxw_col_t>(column), value, nullptr),
               column);
  }

  // Ends the current row; the sheet holds an element for each row with a
  // cell.
  void NextRow() {
    ++row;
    rows_with_cells += cell_in_row ? 1 : 0;
    cell_in_row = false;
  }

  // The header row: `cells` of the input, then, from the column after the
  // input's (RowWidth), `captions` (UTF-8).
  void HeaderRow(std::span<const std::string> cells, std::span<const std::string> captions) {
    width = RowWidth(cells.size());
    std::size_t column = 0;
    for (const std::string& cell : cells) {
      if (!Text(column++, cell, bold)) {
        return;
      }
    }
    column = width;
    for (const std::string& caption : captions) {
      if (!Text(column++, caption, bold)) {
        return;
      }
    }
    worksheet_freeze_panes(sheet, 1, 0);
    NextRow();
    header_written = true;
  }

  OutputFile out;
  std::string name;  // the target as the messages name it
  TextEncoding encoding = TextEncoding::kUtf8;
  std::string error;
  lxw_workbook* workbook = nullptr;
  std::string scratch_folder;  // the library's temporary files, where tmpfile() cannot serve
  lxw_worksheet* sheet = nullptr;
  lxw_format* bold = nullptr;
  int close_errno = 0;  // errno after the last workbook_close()
  lxw_row_t row = 0;
  unsigned long long rows_with_cells = 0;  // what the sheet must hold
  bool cell_in_row = false;
  std::size_t width = kCandidateColumns;  // the columns of the input's rows
  ScoreColumns scores = kUsualScoreColumns;
  bool header_written = false;
  bool finished = false;
};

WorkbookRowSink::WorkbookRowSink() : state_(std::make_unique<State>()) {}
WorkbookRowSink::~WorkbookRowSink() = default;

bool WorkbookRowSink::Open(const std::filesystem::path& target, std::string_view name,
                           TextEncoding encoding) {
  state_->encoding = encoding;
  state_->name = DisplayText(name);
  // Held: a target written straight (a FIFO, a descriptor) gets the
  // workbook only when it is whole.
  if (!state_->out.Open(target, /*hold=*/true)) {
    state_->Fail(state_->OutputFailure());
    return false;
  }
  return state_->Start();
}

bool WorkbookRowSink::Restart(TextEncoding encoding) {
  state_->Close();
  state_->encoding = encoding;
  state_->header_written = false;
  state_->error.clear();
  return state_->Start();
}

void WorkbookRowSink::Header(std::span<const std::string_view> cells) {
  if (state_->sheet == nullptr || !state_->error.empty()) {
    return;
  }
  std::vector<std::string> texts;
  for (const std::string_view cell : cells) {
    texts.push_back(state_->Utf8(cell));
  }
  state_->HeaderRow(texts, ResultCaptions());
}

void WorkbookRowSink::Scores(const ScoreColumns& columns) {
  state_->scores = columns;
}

void WorkbookRowSink::Row(std::span<const std::string_view> cells, const RowResult* result,
                          std::string_view note) {
  State& s = *state_;
  if (s.sheet == nullptr || !s.error.empty()) {
    return;
  }
  if (!s.header_written) {
    // A list without a header: the workbook's own.
    const std::array<std::string, kCandidateColumns> captions = OwnHeaderCaptions();
    std::vector<std::string> own(captions.begin(), captions.end());
    own.resize(RowWidth(cells.size()));
    s.HeaderRow(own, ResultCaptions());
    if (!s.error.empty()) {
      return;
    }
  }
  // Every result sits under its caption and the note under 備註, whatever the
  // row's width: the cells of a row wider than the header go after 備註.
  const std::size_t note_column = s.width + kResultColumns;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::size_t column = i < s.width ? i : note_column + 1 + (i - s.width);
    const bool score = std::find(s.scores.begin(), s.scores.end(), i) != s.scores.end();
    const std::optional<double> number = score ? TypedStrictNumber(cells[i]) : std::nullopt;
    if (!(number ? s.Number(column, *number) : s.Text(column, s.Utf8(cells[i]), nullptr))) {
      return;
    }
  }
  std::size_t column = s.width;
  if (result != nullptr) {
    if (!s.Number(column++, result->weighted_total)) {
      return;
    }
    for (const int number : result->numbers) {
      if (!s.Number(column++, static_cast<double>(number))) {
        return;
      }
    }
  }
  if (!note.empty() && !s.Text(note_column, std::string(note), nullptr)) {
    return;
  }
  s.NextRow();
}

bool WorkbookRowSink::Finish() {
  if (state_->workbook == nullptr) {
    state_->Fail("無法建立活頁簿：" + state_->name);
    return false;
  }
  // The rows so far wait in a temporary file of the library, whose writes it
  // does not check: a full folder or a file-size limit shows here.
  std::FILE* rows = state_->sheet != nullptr ? state_->sheet->optimize_tmpfile : nullptr;
  errno = 0;
  if (rows != nullptr && (std::fflush(rows) != 0 || std::ferror(rows) != 0)) {
    const int code = errno != 0 ? errno : EIO;
    state_->Fail("無法寫入活頁簿：" + state_->name + "（程式庫的暫存檔：" + ErrnoText(code) + "）");
  }
  const lxw_error closed = state_->Close();
  if (closed != LXW_NO_ERROR) {
    state_->Fail("無法寫入活頁簿：" + state_->name + "（" +
                 LibraryFailureText(closed, state_->close_errno) + "）");
  }
  if (state_->error.empty()) {
    const std::string problem =
        WorkbookSheetProblem(state_->out.TemporaryPath(), state_->rows_with_cells);
    if (!problem.empty()) {
      state_->Fail("無法寫入活頁簿：" + state_->name + "（寫完讀回來不完整：" + problem +
                   "；暫存資料夾可能已滿，或超過檔案大小的上限）");
    }
  }
  state_->finished = state_->error.empty();
  return state_->finished;
}

bool WorkbookRowSink::Commit() {
  if (!state_->finished && !Finish()) {
    return false;
  }
  if (!state_->finished) {
    state_->Fail("無法寫入活頁簿：" + state_->name);
    state_->Discard();
    return false;
  }
  if (!state_->out.Commit()) {
    if (!state_->out.PipeClosed()) {
      state_->Fail(state_->OutputFailure());
    }
    return false;
  }
  return true;
}

bool WorkbookRowSink::IsTerminal() const {
  return state_->out.IsTerminal();
}

void WorkbookRowSink::Discard() {
  state_->Discard();
}

#else  // no libxlsxwriter in this build

struct WorkbookRowSink::State {
  std::string error;
};

WorkbookRowSink::WorkbookRowSink() : state_(std::make_unique<State>()) {}
WorkbookRowSink::~WorkbookRowSink() = default;
bool WorkbookRowSink::Open(const std::filesystem::path&, std::string_view name, TextEncoding) {
  state_->error = "無法建立活頁簿：" + DisplayText(name);
  return false;
}
bool WorkbookRowSink::Restart(TextEncoding) {
  return false;
}
void WorkbookRowSink::Header(std::span<const std::string_view>) {}
void WorkbookRowSink::Row(std::span<const std::string_view>, const RowResult*, std::string_view) {}
bool WorkbookRowSink::Finish() {
  return false;
}
bool WorkbookRowSink::Commit() {
  return false;
}
void WorkbookRowSink::Discard() {}
bool WorkbookRowSink::IsTerminal() const {
  return false;
}

#endif

std::string WorkbookRowSink::Error() const {
  return state_->error;
}

}  // namespace tesselin
