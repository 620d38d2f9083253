#include "cli/csv_io.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace tesselin::cli {
namespace {

// No character counts as a blank to trim: fields are kept byte for byte.
int NoBlank(unsigned char) {
  return 0;
}

bool NeedsQuotes(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  if (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t') {
    return true;
  }
  for (const char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') {
      return true;
    }
  }
  return false;
}

constexpr std::size_t kFlushSize = 1 << 20;

}  // namespace

CsvReader::CsvReader(RecordHandler on_record) : on_record_(std::move(on_record)) {
  ready_ = csv_init(&parser_, 0) == 0;
  if (ready_) {
    csv_set_space_func(&parser_, NoBlank);
  }
}

CsvReader::~CsvReader() {
  if (ready_) {
    csv_free(&parser_);
  }
}

void CsvReader::OnField(void* data, std::size_t size, void* self) {
  auto* reader = static_cast<CsvReader*>(self);
  if (data != nullptr) {
    reader->bytes_.append(static_cast<const char*>(data), size);
  }
  reader->ends_.push_back(reader->bytes_.size());
}

void CsvReader::OnRecordEnd(int, void* self) {
  auto* reader = static_cast<CsvReader*>(self);
  reader->views_.clear();
  std::size_t start = 0;
  for (const std::size_t end : reader->ends_) {
    reader->views_.emplace_back(reader->bytes_.data() + start, end - start);
    start = end;
  }
  reader->on_record_(reader->views_);
  reader->bytes_.clear();
  reader->ends_.clear();
}

bool CsvReader::Feed(std::string_view bytes) {
  if (!ready_) {
    return false;
  }
  return csv_parse(&parser_, bytes.data(), bytes.size(), OnField, OnRecordEnd, this) ==
         bytes.size();
}

bool CsvReader::Finish() {
  if (!ready_) {
    return false;
  }
  // Records are read leniently, as the library reads malformed quotes; only
  // the end is checked strictly, so that an unclosed quote does not pass
  // off the rest of the file as one field.
  csv_set_opts(&parser_, CSV_STRICT | CSV_STRICT_FINI);
  if (csv_fini(&parser_, OnField, OnRecordEnd, this) == 0) {
    return true;
  }
  unclosed_quote_ = csv_error(&parser_) == CSV_EPARSE;
  return false;
}

CsvWriter::CsvWriter(std::ostream& out, std::string line_end)
    : out_(out), line_end_(std::move(line_end)) {
  buffer_.resize(kFlushSize + 4096);
}

CsvWriter::~CsvWriter() {
  Flush();
}

char* CsvWriter::Room(std::size_t size) {
  if (used_ + size > buffer_.size()) {
    buffer_.resize(std::max(buffer_.size() * 2, used_ + size));
  }
  return buffer_.data() + used_;
}

void CsvWriter::Field(std::string_view text) {
  if (!NeedsQuotes(text)) {
    PlainField(text);
    return;
  }
  // A separator, every quote doubled and the two quotes around the field.
  char* at = Room(2 * text.size() + 3);
  if (record_started_) {
    *at++ = ',';
    ++used_;
  }
  record_started_ = true;
  used_ += csv_write(at, 2 * text.size() + 2, text.data(), text.size());
}

void CsvWriter::PlainField(std::string_view text) {
  char* at = Room(text.size() + 1);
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

void CsvWriter::Number(long long value) {
  Numbers(std::span<const long long>(&value, 1));
}

void CsvWriter::Numbers(std::span<const long long> values) {
  constexpr std::size_t kMaxDigits = 21;  // a separator, a sign and 19 digits
  char* const start = Room(kMaxDigits * values.size());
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

void CsvWriter::Raw(std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
  used_ += bytes.size();
}

void CsvWriter::EndRecord() {
  std::memcpy(Room(line_end_.size()), line_end_.data(), line_end_.size());
  used_ += line_end_.size();
  record_started_ = false;
  if (used_ >= kFlushSize) {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }
}

bool CsvWriter::Flush() {
  if (used_ > 0) {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }
  out_.flush();
  return static_cast<bool>(out_);
}

}  // namespace tesselin::cli
