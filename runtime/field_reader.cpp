/*
 * Splits comma-separated text from a file or a string into fields, one per call of Next(). Next()
 * looks one character ahead with Peek(), which has Fill() read and decode another block when the
 * decoded text runs out. An error or the end of the input is kept in sticky_, and later calls of
 * Next() return it again without reading on. A comma sets pending_field_, which carries over to
 * the next call the fact that another field must follow.
 */
#include "runtime/field_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "runtime/open_file.h"
#include "runtime/utf8.h"

namespace tesselin {
namespace {

constexpr std::size_t kBlockBytes = 16 * 1024;

bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}
bool IsLineEnd(int c) {
  return c == '\r' || c == '\n';
}

}  // namespace

std::unique_ptr<FieldReader> FieldReader::Open(const std::filesystem::path& path) {
  return OpenSayingWhy(path).reader;
}

FieldReader::Opened FieldReader::OpenSayingWhy(const std::filesystem::path& path) {
  Opened opened;
  const auto status = std::filesystem::status(path, opened.error);
  if (opened.error) {
    return opened;
  }
  if (std::filesystem::is_directory(status)) {
    opened.error = std::make_error_code(std::errc::is_a_directory);
    return opened;
  }
  // Something that is neither a directory nor a regular file gives no reader and leaves the error
  // clear.
  if (!std::filesystem::is_regular_file(status)) {
    return opened;
  }
  // Cleared so that an older errno is not reported; EIO stands in when the failed open sets none.
  errno = 0;
  std::FILE* file = OpenFileToRead(path);
  if (file == nullptr) {
    opened.error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    return opened;
  }
  opened.reader.reset(new FieldReader(file, {}));
  return opened;
}

// The null file is what makes Read() take its bytes from text_.
std::unique_ptr<FieldReader> FieldReader::FromText(std::string text) {
  return std::unique_ptr<FieldReader>(new FieldReader(nullptr, std::move(text)));
}

FieldReader::FieldReader(std::FILE* file, std::string text) : file_(file), text_(std::move(text)) {}

FieldReader::~FieldReader() = default;

void FieldReader::FileCloser::operator()(std::FILE* file) const {
  std::fclose(file);
}

std::size_t FieldReader::Read(char* out, std::size_t size, bool& failed) {
  if (file_) {
    const std::size_t got = std::fread(out, 1, size, file_.get());
    // A short count alone may just be the end of the file; ferror tells the two apart.
    failed = got < size && std::ferror(file_.get()) != 0;
    return got;
  }
  const std::size_t got = std::min(size, text_.size() - text_pos_);
  std::memcpy(out, text_.data() + text_pos_, got);
  text_pos_ += got;
  failed = false;
  return got;
}

bool FieldReader::Fill() {
  if (eof_) {
    return false;
  }
  // Decode() marks all of raw_ as used, so nothing is kept here, and a character split between two
  // blocks depends on decoder_ to carry it over.
  raw_.erase(raw_.begin(), raw_.begin() + static_cast<std::ptrdiff_t>(raw_pos_));
  raw_pos_ = 0;
  const std::size_t kept = raw_.size();
  raw_.resize(kept + kBlockBytes);
  bool failed = false;
  const std::size_t got = Read(raw_.data() + kept, kBlockBytes, failed);
  raw_.resize(kept + got);
  if (failed) {
    sticky_ = FieldError::kReadError;
    eof_ = true;
    return false;
  }
  // Must come before Decode(), which finishes the decoder only once eof_ is set. An input of
  // exactly 32768 bytes fills two blocks, so a third read that gets 0 bytes sets it.
  if (got < kBlockBytes) {
    eof_ = true;
  }
  decoded_.clear();
  decoded_pos_ = 0;
  Decode();
  // A block may decode to no text while more input follows; true then makes Peek() try again.
  return !decoded_.empty() || !eof_;
}

void FieldReader::Decode() {
  const std::string_view bytes(raw_.data() + raw_pos_, raw_.size() - raw_pos_);
  raw_pos_ = raw_.size();
  decoded_.assign(decoder_.Feed(bytes));
  if (!RefusedBroken(0) && eof_) {
    const std::size_t before = decoded_.size();
    decoded_.append(decoder_.Finish());
    RefusedBroken(before);
  }
}

// `text_at` is where the decoder's latest output starts in decoded_, as FirstBrokenAt() is counted
// from there.
bool FieldReader::RefusedBroken(std::size_t text_at) {
  // Only UTF-16 can break: the text of a file that is not UTF-16 goes to the
  // fields as its bytes are, whose numbers then say what is wrong.
  if (decoder_.Encoding() != InputEncoding::kUtf16 || !decoder_.Malformed()) {
    return false;
  }
  // The file is refused at its first broken character: the text before it
  // is read, nothing after it.
  decoded_.resize(text_at + decoder_.FirstBrokenAt());
  sticky_ = FieldError::kBadEncoding;
  eof_ = true;
  return true;
}

int FieldReader::Peek() {
  while (decoded_pos_ >= decoded_.size()) {
    if (sticky_ != FieldError::kNone || !Fill()) {
      return -1;
    }
  }
  // The cast keeps a byte of 0xFF from looking like the -1 that means no more text.
  return static_cast<unsigned char>(decoded_[decoded_pos_]);
}

int FieldReader::Get() {
  const int c = Peek();
  if (c >= 0) {
    ++decoded_pos_;
  }
  return c;
}

// For "a, b ,", a line end and a blank line, the calls give "a", "b", an empty field and then
// kEndOfFile: the blank line yields nothing. Number and line are set before sticky_ is checked, so
// an error also comes with a position.
FieldError FieldReader::Next(Field& field) {
  field.text.clear();
  field.quoted = false;
  field.number = fields_read_ + 1;
  field.line = line_;
  if (sticky_ != FieldError::kNone) {
    return sticky_;
  }
  // Find the start of the next field, passing over lines that hold no field.
  for (;;) {
    while (IsBlank(Peek())) {
      Get();
    }
    const int c = Peek();
    if (c < 0 || IsLineEnd(c)) {
      if (sticky_ != FieldError::kNone) {
        return sticky_;
      }
      if (pending_field_) {
        // A comma was the last thing before this line end: an empty field.
        pending_field_ = false;
        field.line = line_;
        ConsumeLineEnd();
        ++fields_read_;
        return FieldError::kNone;
      }
      if (c < 0) {
        sticky_ = FieldError::kEndOfFile;
        return sticky_;
      }
      ConsumeLineEnd();
      continue;
    }
    break;
  }
  field.line = line_;
  pending_field_ = false;
  std::size_t trimmed_size = 0;  // the text without trailing blanks
  // The limit is checked before trimming, so trailing blanks count towards kMaxFieldBytes.
  const auto append = [&](int ch) {
    if (field.text.size() >= kMaxFieldBytes) {
      sticky_ = FieldError::kFieldTooLong;
      return false;
    }
    field.text.push_back(static_cast<char>(ch));
    if (!IsBlank(ch)) {
      trimmed_size = field.text.size();
    }
    return true;
  };
  if (Peek() == '"') {
    Get();
    field.quoted = true;
    for (;;) {
      const int ch = Get();
      if (ch < 0 || ch == '"') {
        break;
      }
      // Counts "\r\n" once, at its '\n'.
      if (ch == '\n' || (ch == '\r' && Peek() != '\n')) {
        ++line_;
      }
      if (!append(ch)) {
        return sticky_;
      }
      trimmed_size = field.text.size();  // blanks inside quotes are kept
    }
    while (IsBlank(Peek())) {
      Get();
    }
  }
  // Reads the whole of an unquoted field; after a closing quote, it appends whatever stands before
  // the next separator.
  for (;;) {
    const int ch = Peek();
    if (ch < 0 || ch == ',' || IsLineEnd(ch)) {
      break;
    }
    Get();
    if (!append(ch)) {
      return sticky_;
    }
  }
  if (sticky_ != FieldError::kNone && sticky_ != FieldError::kEndOfFile) {
    return sticky_;
  }
  field.text.resize(trimmed_size);
  const int separator = Peek();
  if (separator == ',') {
    Get();
    pending_field_ = true;
  } else if (IsLineEnd(separator)) {
    ConsumeLineEnd();
  }
  ++fields_read_;
  return FieldError::kNone;
}

void FieldReader::ConsumeLineEnd() {
  const int c = Get();
  // "\r\n" is one line end; a lone '\r' or '\n' is one too.
  if (c == '\r' && Peek() == '\n') {
    Get();
  }
  ++line_;
}

}  // namespace tesselin
