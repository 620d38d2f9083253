// The field reader over any bytes: it ends, never returns a field longer than
// the limit, numbers its fields one by one, keeps failing once it failed,
// reads a file exactly as it reads the same bytes in memory, and reads the
// same fields on the same lines whether its lines end in LF, in a CR alone
// (old Mac text) or in a mix of both.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/field_reader.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/scratch_folder.h"

namespace tesselin::fuzz {
namespace {

struct Reading {
  std::vector<Field> fields;
  FieldError end = FieldError::kNone;
};

Reading ReadAll(FieldReader& reader, std::size_t input_size) {
  Reading reading;
  std::int64_t last_line = 1;
  for (;;) {
    Field field;
    const FieldError error = reader.Next(field);
    Check(field.number == static_cast<std::int64_t>(reading.fields.size()) + 1,
          "a field's number is one more than the fields before it");
    Check(field.line >= last_line, "lines never go back");
    last_line = field.line;
    Check(field.text.size() <= kMaxFieldBytes, "no field is longer than the limit");
    if (error != FieldError::kNone) {
      reading.end = error;
      break;
    }
    if (!field.quoted) {
      const std::string& text = field.text;
      Check(text.find_first_of(",\r\n") == std::string::npos,
            "an unquoted field holds no separator");
      Check(text.empty() || (text.front() != ' ' && text.front() != '\t' && text.back() != ' ' &&
                             text.back() != '\t'),
            "an unquoted field is trimmed");
    }
    reading.fields.push_back(std::move(field));
    // Every field but an empty one after a last comma takes at least one byte
    // of the input, and a UTF-16 unit never gives more than three bytes.
    Check(reading.fields.size() <= input_size + 2, "the reader ends");
  }
  Check(reader.FieldsRead() == static_cast<std::int64_t>(reading.fields.size()),
        "FieldsRead counts the fields returned");
  for (int again = 0; again < 2; ++again) {
    Field field;
    Check(reader.Next(field) == reading.end, "a failure stays");
  }
  return reading;
}

bool SameField(const Field& a, const Field& b) {
  return a.text == b.text && a.number == b.number && a.line == b.line && a.quoted == b.quoted;
}

// The same field, but for its line ends: a field may hold the line end of a
// quoted line break.
bool SameButLineEnds(Field a, Field b) {
  std::replace(a.text.begin(), a.text.end(), '\r', '\n');
  std::replace(b.text.begin(), b.text.end(), '\r', '\n');
  return SameField(a, b);
}

}  // namespace
}  // namespace tesselin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselin;
  using namespace tesselin::fuzz;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto in_memory = FieldReader::FromText(text);
  const Reading from_text = ReadAll(*in_memory, size);

  // A UTF-16 text's bytes are no characters of their own.
  const bool utf16 = text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
  if (text.find('\r') == std::string::npos && !utf16) {
    for (const bool every_other : {false, true}) {
      const auto other = FieldReader::FromText(WithCarriageReturns(text, every_other));
      const Reading read = ReadAll(*other, size);
      Check(read.end == from_text.end, "other line ends end alike");
      Check(read.fields.size() == from_text.fields.size(), "other line ends hold as many fields");
      for (std::size_t i = 0; i < read.fields.size(); ++i) {
        Check(SameButLineEnds(read.fields[i], from_text.fields[i]),
              "other line ends give the same fields on the same lines");
      }
    }
  }

  // One file per process, in a folder removed when the run ends.
  static const testing::ScratchFolder scratch("tesselin-fuzz-reader");
  const std::filesystem::path path = testing::WriteBytes(scratch / "input.txt", text);
  const auto on_disk = FieldReader::Open(path);
  Check(on_disk != nullptr, "a regular file opens");
  const Reading from_file = ReadAll(*on_disk, size);
  Check(from_file.end == from_text.end, "a file ends as its text does");
  Check(from_file.fields.size() == from_text.fields.size(), "a file holds the fields of its text");
  for (std::size_t i = 0; i < from_file.fields.size(); ++i) {
    Check(SameField(from_file.fields[i], from_text.fields[i]), "a file's fields are its text's");
  }
  return 0;
}
