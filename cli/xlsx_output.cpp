#include "cli/xlsx_output.h"

#include <limits>
#include <optional>
#include <streambuf>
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
constexpr std::size_t kEndScoreColumn = kFirstScoreColumn + kSubjectCount;

// Hands every byte written to it to a CSV reader.
class CsvFeed : public std::streambuf {
 public:
  explicit CsvFeed(CsvReader& reader) : reader_(reader) {}
  bool Failed() const { return failed_; }

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    std::string_view piece(bytes, static_cast<std::size_t>(count));
    // A byte-order mark before the first record has no place in a workbook.
    if (at_start_ && piece.starts_with(kUtf8Bom)) {
      piece.remove_prefix(kUtf8Bom.size());
    }
    at_start_ = at_start_ && piece.empty();
    if (!reader_.Feed(piece)) {
      failed_ = true;
    }
    return count;
  }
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

struct BatchWorkbook::State {
  State(TextEncoding text_encoding, std::size_t results)
      : encoding(text_encoding),
        result_columns(results),
        reader([this](const std::vector<std::string_view>& fields) { Record(fields); }),
        feed(reader),
        stream(&feed) {}

  ~State() { Discard(); }

  void Discard() {
#ifdef TESSELIN_HAVE_XLSX
    if (workbook != nullptr) {
      // Closing is the only way to free it; the file it leaves is removed.
      workbook_close(workbook);
      workbook = nullptr;
    }
#endif
    out.Discard();
  }

  void Fail(const std::string& message) {
    if (error.empty()) {
      error = message;
    }
  }

  std::string Utf8(std::string_view field) const {
    return DisplayText(ToUtf8(field, encoding).value_or(std::string(field)));
  }

  void Record(const std::vector<std::string_view>& fields);

  TextEncoding encoding;
  std::size_t result_columns;
  CsvReader reader;
  CsvFeed feed;
  std::ostream stream;
  // The workbook is written to this file's temporary file, beside the target.
  OutputFile out;
  std::string error;
  std::uint32_t row = 0;
#ifdef TESSELIN_HAVE_XLSX
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format* bold = nullptr;
#endif
};

void BatchWorkbook::State::Record(const std::vector<std::string_view>& fields) {
#ifdef TESSELIN_HAVE_XLSX
  if (sheet == nullptr || !error.empty()) {
    return;
  }
  const std::size_t width = fields.size();
  const bool header = row == 0 && width > 0 && Utf8(fields.back()) == "備註";
  const std::size_t first_result = width > result_columns + 1 ? width - result_columns - 1 : width;
  for (std::size_t column = 0; column < width; ++column) {
    const auto col = static_cast<lxw_col_t>(column);
    const std::string_view field = fields[column];
    lxw_error written = LXW_NO_ERROR;
    const bool numeric_column =
        !header && ((column >= kFirstScoreColumn && column < kEndScoreColumn) ||
                    (column >= first_result && column + 1 < width));
    const std::optional<double> number =
        numeric_column ? StrictNumber(field) : std::optional<double>();
    if (column > std::numeric_limits<lxw_col_t>::max()) {
      Fail("欄數超過 Excel 工作表的上限");
      return;
    }
    if (number) {
      written = worksheet_write_number(sheet, row, col, *number, nullptr);
    } else if (field.empty()) {
      written = header ? worksheet_write_blank(sheet, row, col, bold) : LXW_NO_ERROR;
    } else {
      written =
          worksheet_write_string(sheet, row, col, Utf8(field).c_str(), header ? bold : nullptr);
    }
    if (written == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE) {
      Fail("列數或欄數超過 Excel 工作表的上限（1,048,576 列、16,384 欄）");
      return;
    }
    if (written != LXW_NO_ERROR) {
      Fail(std::string("無法寫入活頁簿：") + lxw_strerror(written));
      return;
    }
  }
  if (header) {
    worksheet_freeze_panes(sheet, 1, 0);
  }
  ++row;
#else
  (void)fields;
#endif
}

BatchWorkbook::BatchWorkbook(TextEncoding encoding, std::size_t result_columns)
    : state_(std::make_unique<State>(encoding, result_columns)) {}

BatchWorkbook::~BatchWorkbook() = default;

bool BatchWorkbook::Open(const std::filesystem::path& target) {
#ifdef TESSELIN_HAVE_XLSX
  if (!state_->out.Open(target)) {
    state_->Fail("無法寫入輸出檔");
    return false;
  }
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  const std::string scratch = PathToUtf8(state_->out.TemporaryPath());
  state_->workbook = workbook_new_opt(scratch.c_str(), &options);
  if (state_->workbook == nullptr) {
    state_->Fail("無法建立活頁簿");
    return false;
  }
  state_->sheet = workbook_add_worksheet(state_->workbook, nullptr);
  state_->bold = workbook_add_format(state_->workbook);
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
  if (state_->feed.Failed() || !state_->reader.Finish()) {
    state_->Fail("無法寫入活頁簿：記憶體不足");
  }
  if (state_->workbook == nullptr) {
    state_->Fail("無法建立活頁簿");
    return false;
  }
  const lxw_error closed = workbook_close(state_->workbook);
  state_->workbook = nullptr;
  if (closed != LXW_NO_ERROR) {
    state_->Fail(std::string("無法寫入活頁簿：") + lxw_strerror(closed));
  }
  if (!state_->error.empty()) {
    state_->Discard();
    return false;
  }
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
