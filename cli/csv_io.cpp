#include "cli/csv_io.h"

#include <charconv>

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
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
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
  if (reader->field_count_ == reader->fields_.size()) {
    reader->fields_.emplace_back();
  }
  std::string& field = reader->fields_[reader->field_count_++];
  if (data == nullptr) {
    field.clear();
  } else {
    field.assign(static_cast<const char*>(data), size);
  }
}

void CsvReader::OnRecordEnd(int, void* self) {
  auto* reader = static_cast<CsvReader*>(self);
  reader->views_.clear();
  for (std::size_t i = 0; i < reader->field_count_; ++i) {
    reader->views_.emplace_back(reader->fields_[i]);
  }
  reader->field_count_ = 0;
  reader->on_record_(reader->views_);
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
  return csv_fini(&parser_, OnField, OnRecordEnd, this) == 0;
}

CsvWriter::CsvWriter(std::ostream& out, std::string line_end)
    : out_(out), line_end_(std::move(line_end)) {
  buffer_.reserve(kFlushSize + 4096);
}

CsvWriter::~CsvWriter() {
  Flush();
}

void CsvWriter::Separator() {
  if (record_started_) {
    buffer_.push_back(',');
  }
  record_started_ = true;
}

void CsvWriter::Field(std::string_view text) {
  if (!NeedsQuotes(text)) {
    PlainField(text);
    return;
  }
  Separator();
  const std::size_t at = buffer_.size();
  // Every quote doubled, plus the two around the field.
  buffer_.resize(at + 2 * text.size() + 2);
  const std::size_t written =
      csv_write(buffer_.data() + at, buffer_.size() - at, text.data(), text.size());
  buffer_.resize(at + written);
}

void CsvWriter::PlainField(std::string_view text) {
  Separator();
  buffer_.append(text);
}

void CsvWriter::Number(long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  PlainField(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void CsvWriter::Raw(std::string_view bytes) {
  buffer_.append(bytes);
}

void CsvWriter::EndRecord() {
  buffer_.append(line_end_);
  record_started_ = false;
  if (buffer_.size() >= kFlushSize) {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }
}

bool CsvWriter::Flush() {
  if (!buffer_.empty()) {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }
  out_.flush();
  return static_cast<bool>(out_);
}

}  // namespace tesselin::cli
