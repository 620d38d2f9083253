#include "core/csv_io.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "runtime/numbers.h"

namespace tesselin {
namespace {

bool IsFormulaStart(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@';
}

// True when a cell that begins with `c` may be taken for a formula: `c` is
// one of = + - @, a blank or a line break. Most cells begin with a letter or a
// digit, and are told apart here at one test.
bool MayBeginFormula(char c) {
  constexpr std::uint64_t kFormulaStartsBelow64 =
      std::uint64_t{1} << '\t' | std::uint64_t{1} << '\n' | std::uint64_t{1} << '\r' |
      std::uint64_t{1} << ' ' | std::uint64_t{1} << '+' | std::uint64_t{1} << '-' |
      std::uint64_t{1} << '=';
  const auto byte = static_cast<unsigned char>(c);
  return byte < 64 ? ((kFormulaStartsBelow64 >> byte) & 1) != 0 : byte == '@';
}

// The bytes that a field cannot hold unquoted: the comma, the quote, the
// line breaks and the tab.
constexpr std::array<bool, 256> kNeedsQuotes = [] {
  std::array<bool, 256> table{};
  for (const char c : {',', '"', '\r', '\n', '\t'}) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

bool NeedsQuotes(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  if (text.front() == ' ' || text.back() == ' ') {
    return true;
  }
  // Every byte is looked at, without a branch for each.
  bool needs = false;
  for (const char c : text) {
    needs |= kNeedsQuotes[static_cast<unsigned char>(c)];
  }
  return needs;
}

// The digits of 0 to 999, each in four bytes: the digits, then their count.
constexpr std::array<std::array<char, 4>, 1000> kSmallNumbers = [] {
  std::array<std::array<char, 4>, 1000> table{};
  for (int n = 0; n < 1000; ++n) {
    std::array<char, 4>& text = table[static_cast<std::size_t>(n)];
    const int count = n >= 100 ? 3 : n >= 10 ? 2 : 1;
    int rest = n;
    for (int i = count - 1; i >= 0; --i) {
      text[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    text[3] = static_cast<char>(count);
  }
  return table;
}();

constexpr std::size_t kFlushSize = 1 << 20;

}  // namespace

bool CouldBeFormula(std::string_view cell) {
  if (cell.empty() || !MayBeginFormula(cell.front())) {
    return false;
  }
  // Only a cell that may be a formula is read as a number, which costs more.
  const char first = cell.front();
  bool starts_like_one = first == '\t' || first == '\r' || IsFormulaStart(first);
  if (!starts_like_one) {  // a blank or a line feed
    std::size_t at = 1;
    while (at < cell.size() &&
           (cell[at] == ' ' || cell[at] == '\t' || cell[at] == '\r' || cell[at] == '\n')) {
      ++at;
    }
    starts_like_one = at < cell.size() && IsFormulaStart(cell[at]);
  }
  return starts_like_one && !StrictNumber(cell).has_value();
}

std::string_view TextCellMark(TextEncoding encoding) {
  return encoding == TextEncoding::kBig5 ? "'" : "\xE2\x80\x8B";  // U+200B
}

std::string SpreadsheetCell(std::string_view cell, TextEncoding encoding) {
  if (!CouldBeFormula(cell)) {
    return std::string(cell);
  }
  std::string out(TextCellMark(encoding));
  out.append(cell);
  return out;
}

namespace {

// The first line end (CR or LF) in `bytes`, or its size when there is none.
std::size_t LineEndIn(std::string_view bytes) {
  const void* feed = std::memchr(bytes.data(), '\n', bytes.size());
  const std::size_t end =
      feed == nullptr ? bytes.size()
                      : static_cast<std::size_t>(static_cast<const char*>(feed) - bytes.data());
  // A carriage return alone may end a line before that.
  const void* ret = end == 0 ? nullptr : std::memchr(bytes.data(), '\r', end);
  return ret == nullptr ? end
                        : static_cast<std::size_t>(static_cast<const char*>(ret) - bytes.data());
}

}  // namespace

void LineSplitter::Feed(std::string_view text) {
  if (after_cr_ && !text.empty()) {
    // The line before ended in a carriage return at the end of the last
    // piece: with a line feed after it, the two are one line end.
    after_cr_ = false;
    const bool crlf = text.front() == '\n';
    if (crlf) {
      text.remove_prefix(1);
    }
    on_text_({}, crlf ? "\r\n" : "\r");
  }
  while (!text.empty()) {
    const std::size_t end = LineEndIn(text);
    if (end == text.size()) {
      on_text_(text, {});
      return;
    }
    std::size_t length = 1;
    std::string_view line_end = "\n";
    if (text[end] == '\r') {
      if (end + 1 == text.size()) {
        if (end > 0) {
          on_text_(text.substr(0, end), {});
        }
        after_cr_ = true;
        return;
      }
      const bool crlf = text[end + 1] == '\n';
      length = crlf ? 2 : 1;
      line_end = crlf ? "\r\n" : "\r";
    }
    on_text_(text.substr(0, end), line_end);
    text.remove_prefix(end + length);
  }
}

void LineSplitter::Finish() {
  if (after_cr_) {
    after_cr_ = false;
    on_text_({}, "\r");
  }
}

CsvReader::CsvReader(RecordHandler on_record)
    : on_record_(std::move(on_record)),
      lines_([this](std::string_view text, std::string_view line_end) {
        if (overflow_.line != 0) {
          return;
        }
        if (pending_.size() + text.size() > kMaxClassListLine) {
          overflow_.line = line_ + 1;
          std::string().swap(pending_);
          return;
        }
        if (line_end.empty()) {
          pending_.append(text);
        } else if (pending_.empty()) {
          SplitLine(text, line_end);
        } else {
          pending_.append(text);
          SplitLine(pending_, line_end);
          pending_.clear();
        }
      }) {}

void CsvReader::Feed(std::string_view bytes) {
  lines_.Feed(bytes);
}

void CsvReader::Finish() {
  lines_.Finish();
  if (!pending_.empty() && overflow_.line == 0) {
    SplitLine(pending_, {});
  }
  pending_.clear();
}

void CsvReader::SplitLine(std::string_view text, std::string_view line_end) {
  ++line_;
  if (text.empty()) {
    return;
  }
  if (!separator_known_) {
    separator_known_ = true;
    // Separators inside quotes do not count.
    std::size_t tabs = 0;
    std::size_t commas = 0;
    bool quoted = false;
    for (const char c : text) {
      quoted = quoted != (c == '"');
      tabs += !quoted && c == '\t' ? 1 : 0;
      commas += !quoted && c == ',' ? 1 : 0;
    }
    separator_ = tabs > commas ? '\t' : ',';
  }
  CsvRecord record;
  record.line = line_;
  record.line_end = line_end;
  views_.clear();
  if (std::memchr(text.data(), '"', text.size()) == nullptr) {
    std::size_t start = 0;
    for (;;) {
      const void* found = std::memchr(text.data() + start, separator_, text.size() - start);
      if (found == nullptr) {
        views_.push_back(text.substr(start));
        break;
      }
      const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
      views_.push_back(text.substr(start, at - start));
      start = at + 1;
    }
  } else {
    record.quoted = true;
    record.problem = SplitQuoted(text);
    if (record.problem != CsvProblem::kNone) {
      views_.assign(1, text);
    }
  }
  for (std::size_t i = 0; i < views_.size(); ++i) {
    if (views_[i].size() > kMaxClassListCell) {
      overflow_ = CsvOverflow{.line = line_, .column = i + 1};
      std::string().swap(pending_);
      return;
    }
  }
  record.fields = views_;
  on_record_(record);
}

CsvProblem CsvReader::SplitQuoted(std::string_view text) {
  // Quoted fields are unquoted into one buffer, reserved up front so that
  // the views into it stay valid.
  unquoted_.clear();
  unquoted_.reserve(text.size());
  std::size_t at = 0;
  for (;;) {
    if (at < text.size() && text[at] == '"') {
      const std::size_t start = unquoted_.size();
      std::size_t i = at + 1;
      for (;;) {
        const std::size_t quote = text.find('"', i);
        if (quote == std::string_view::npos) {
          return CsvProblem::kUnclosedQuote;
        }
        unquoted_.append(text.substr(i, quote - i));
        if (quote + 1 < text.size() && text[quote + 1] == '"') {
          unquoted_.push_back('"');
          i = quote + 2;
          continue;
        }
        at = quote + 1;
        break;
      }
      views_.emplace_back(unquoted_.data() + start, unquoted_.size() - start);
      if (at == text.size()) {
        return CsvProblem::kNone;
      }
      if (text[at] != separator_) {
        return CsvProblem::kStrayQuote;
      }
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find(separator_, at), text.size());
    const std::string_view field = text.substr(at, end - at);
    if (field.find('"') != std::string_view::npos) {
      return CsvProblem::kStrayQuote;
    }
    views_.push_back(field);
    if (end == text.size()) {
      return CsvProblem::kNone;
    }
    at = end + 1;
  }
}

CsvWriter::CsvWriter(ByteSink sink, std::string line_end, TextEncoding encoding)
    : sink_(std::move(sink)), line_end_(std::move(line_end)), encoding_(encoding) {
  buffer_.resize(kFlushSize + 4096);
}

CsvWriter::~CsvWriter() {
  (void)Flush();
}

char* CsvWriter::SpaceFor(std::size_t size) {
  if (used_ + size > buffer_.size()) {
    buffer_.resize(std::max(buffer_.size() * 2, used_ + size));
  }
  return buffer_.data() + used_;
}

void CsvWriter::Field(std::string_view cell) {
  if (CouldBeFormula(cell)) {
    QuotedIfNeeded(SpreadsheetCell(cell, encoding_));
  } else {
    QuotedIfNeeded(cell);
  }
}

void CsvWriter::QuotedIfNeeded(std::string_view text) {
  if (!NeedsQuotes(text)) {
    PlainField(text);
    return;
  }
  // A separator, every quote doubled and the two quotes around the field.
  char* at = SpaceFor(2 * text.size() + 3);
  if (record_started_) {
    *at++ = ',';
    ++used_;
  }
  record_started_ = true;
  used_ += csv_write(at, 2 * text.size() + 2, text.data(), text.size());
}

void CsvWriter::PlainField(std::string_view text) {
  char* at = SpaceFor(text.size() + 1);
  if (record_started_) {
    *at++ = ',';
    ++used_;
  }
  record_started_ = true;
  if (!text.empty()) {  // an empty view may hold a null pointer, which memcpy may not take
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
  }
}

void CsvWriter::EmptyFields(std::size_t count) {
  if (count == 0) {
    return;
  }
  char* at = SpaceFor(count);
  std::size_t commas = record_started_ ? count : count - 1;
  std::memset(at, ',', commas);
  used_ += commas;
  record_started_ = true;
}

void CsvWriter::Number(long long value) {
  Numbers(std::span<const long long>(&value, 1));
}

void CsvWriter::Numbers(std::span<const long long> values) {
  constexpr std::size_t kMaxDigits = 21;  // a separator, a sign and 19 digits
  char* const start = SpaceFor(kMaxDigits * values.size());
  char* at = start;
  for (const long long value : values) {
    if (record_started_) {
      *at++ = ',';
    }
    record_started_ = true;
    at = std::to_chars(at, at + kMaxDigits, value).ptr;
  }
  used_ += static_cast<std::size_t>(at - start);
}

void CsvWriter::Numbers(std::span<const int> values) {
  constexpr std::size_t kMaxDigits = 12;  // a separator, a sign and 10 digits
  char* const start = SpaceFor(kMaxDigits * values.size());
  char* at = start;
  for (const int value : values) {
    if (record_started_) {
      *at++ = ',';
    }
    record_started_ = true;
    if (value >= 0 && value < 1000) {
      const std::array<char, 4>& text = kSmallNumbers[static_cast<std::size_t>(value)];
      std::memcpy(at, text.data(), 4);  // the room holds it; only the digits count
      at += text[3];
    } else {
      at = std::to_chars(at, at + kMaxDigits, value).ptr;
    }
  }
  used_ += static_cast<std::size_t>(at - start);
}

void CsvWriter::Raw(std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  std::memcpy(SpaceFor(bytes.size()), bytes.data(), bytes.size());
  used_ += bytes.size();
}

void CsvWriter::EndRecord() {
  std::memcpy(SpaceFor(line_end_.size()), line_end_.data(), line_end_.size());
  used_ += line_end_.size();
  record_started_ = false;
  if (used_ >= kFlushSize) {
    failed_ = !sink_(std::string_view(buffer_.data(), used_)) || failed_;
    used_ = 0;
  }
}

bool CsvWriter::Flush() {
  if (used_ > 0) {
    failed_ = !sink_(std::string_view(buffer_.data(), used_)) || failed_;
    used_ = 0;
  }
  return !failed_;
}

void CsvWriter::Drop() {
  used_ = 0;
  record_started_ = false;
  failed_ = false;
}

}  // namespace tesselin
