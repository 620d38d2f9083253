#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "runtime/text_encoding.h"

namespace tesselin {

// The longest field the reader takes, in bytes of UTF-8 after decoding. A
// longer field is a failure, so a file without separators never makes the
// reader buffer more than this.
inline constexpr std::size_t kMaxFieldBytes = 4096;

// One field of a file. `text` is the field with the blanks around it trimmed
// and, for a quoted field, without its quotes. `number` is the field's 1-based
// position in the file and `line` the 1-based line on which it begins.
struct Field {
  std::string text;
  std::int64_t number = 0;
  std::int64_t line = 0;
  bool quoted = false;

  [[nodiscard]] bool IsEmpty() const { return text.empty(); }
};

enum class FieldError {
  kNone,
  kEndOfFile,     // no further field: reading past the end
  kFieldTooLong,  // more than kMaxFieldBytes without a separator
  kReadError,     // the operating system failed to read
  kBadEncoding,   // a UTF-16 file with a broken surrogate pair
};

// Reads a text file as a stream of fields, as the distribution files are
// read:
// - fields are separated by commas or line ends (LF, CRLF or CR, in any mix);
// - two separators in a row give an empty field, and so does a comma at the
//   end of a line;
// - a line that holds only blanks (or nothing) holds no field at all, so a
//   stray blank line cannot shift the records after it;
// - spaces and tabs around a field are trimmed;
// - a field that begins with a double quote runs to the next double quote,
//   commas and line ends included, and is unquoted; text after the closing
//   quote up to the separator is kept, blanks trimmed;
// - a UTF-8 byte-order mark at the start is skipped; a UTF-16 byte-order mark
//   (either byte order) makes the rest of the file read as UTF-16, decoded to
//   UTF-8.
// The reader streams: it reads the file in small blocks only as far as the
// fields asked for, so its memory does not depend on the size of the file.
class FieldReader {
 public:
  // Opens `path` for reading. Returns nullptr when it cannot be opened: it is
  // missing, unreadable, or not a regular file (a folder, say).
  [[nodiscard]] static std::unique_ptr<FieldReader> Open(const std::filesystem::path& path);
  // The same, with why it cannot be opened: the system's error (a folder
  // gives "Is a directory"), or no error at all for an entry that is neither
  // a folder nor a regular file (a FIFO or a device, which the import does
  // not read, since reading one may never end).
  struct Opened {
    std::unique_ptr<FieldReader> reader;  // nullptr when it cannot be opened
    std::error_code error;
  };
  [[nodiscard]] static Opened OpenSayingWhy(const std::filesystem::path& path);

  // Reads from an in-memory text (for tests and for text from elsewhere).
  [[nodiscard]] static std::unique_ptr<FieldReader> FromText(std::string text);

  ~FieldReader();
  FieldReader(const FieldReader&) = delete;
  FieldReader& operator=(const FieldReader&) = delete;

  // Reads the next field into `field`. Returns kNone on success; on failure
  // `field` holds as much as is known (its number and line, and for
  // kFieldTooLong the first bytes of the field). After a failure every further
  // call fails the same way.
  [[nodiscard]] FieldError Next(Field& field);

  // The number of fields read so far.
  [[nodiscard]] std::int64_t FieldsRead() const { return fields_read_; }

 private:
  // Reads the open file `file`, or (null) `text`. C's streams rather than
  // C++'s, which would bring their locales into every program that reads a
  // file (the page's first module among them).
  FieldReader(std::FILE* file, std::string text);
  // Reads up to `size` bytes into `out`: how many, 0 at the end; `failed`
  // set on a read error.
  std::size_t Read(char* out, std::size_t size, bool& failed);

  // The next byte of the decoded UTF-8 stream, or -1 at the end (or error).
  int Peek();
  int Get();
  bool Fill();
  // Decodes the bytes read so far (those after the byte-order mark).
  void Decode();
  // Refuses the file once its UTF-16 broke, in the text decoded from
  // `text_at` of decoded_ on; returns whether it did.
  bool RefusedBroken(std::size_t text_at);
  void ConsumeLineEnd();

  struct FileCloser {
    void operator()(std::FILE* file) const;
  };
  std::unique_ptr<std::FILE, FileCloser> file_;  // null: reading text_
  std::string text_;
  std::size_t text_pos_ = 0;
  InputDecoder decoder_;   // the byte-order mark, and UTF-16 decoded
  std::vector<char> raw_;  // bytes read from the file, not yet decoded
  std::size_t raw_pos_ = 0;
  std::string decoded_;  // UTF-8 bytes ready to be taken
  std::size_t decoded_pos_ = 0;
  bool eof_ = false;
  FieldError sticky_ = FieldError::kNone;
  std::int64_t line_ = 1;
  std::int64_t fields_read_ = 0;
  bool pending_field_ = false;  // a comma was read: a field follows, if only an empty one
};

}  // namespace tesselin
