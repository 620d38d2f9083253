// The batch command's CSV reader and UTF-8 check over any bytes.
//
// - Fed whole or in pieces of any size (chosen by the input's first bytes),
//   the reader hands over the same records, and so does the validator give
//   the same verdict.
// - Records written by the CSV writer read back field for field.
// - Text converted from Big5 is well-formed UTF-8.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/csv_io.h"
#include "cli/encoding.h"
#include "tests/fuzz/fuzz_support.h"

namespace tesselin::fuzz {
namespace {

using Records = std::vector<std::vector<std::string>>;

// Reads `text` in pieces whose sizes come from `sizes` in turn (0 means the
// rest at once).
Records Read(std::string_view text, const std::vector<std::size_t>& sizes, bool& ok) {
  Records records;
  cli::CsvReader reader([&records](const std::vector<std::string_view>& fields) {
    records.emplace_back(fields.begin(), fields.end());
  });
  ok = true;
  std::size_t turn = 0;
  while (!text.empty()) {
    std::size_t size = sizes.empty() ? 0 : sizes[turn++ % sizes.size()];
    if (size == 0 || size > text.size()) {
      size = text.size();
    }
    ok = reader.Feed(text.substr(0, size)) && ok;
    text.remove_prefix(size);
  }
  ok = reader.Finish() && ok;
  return records;
}

bool Validate(std::string_view text, const std::vector<std::size_t>& sizes) {
  cli::Utf8Validator validator;
  std::size_t turn = 0;
  while (!text.empty()) {
    std::size_t size = sizes.empty() ? 0 : sizes[turn++ % sizes.size()];
    if (size == 0 || size > text.size()) {
      size = text.size();
    }
    validator.Feed(text.substr(0, size));
    text.remove_prefix(size);
  }
  return validator.Complete();
}

// Records made from the input: 0x1E ends a record, 0x1F a field.
Records Split(std::string_view text) {
  Records records(1, std::vector<std::string>(1));
  for (const char c : text) {
    if (c == '\x1E') {
      records.emplace_back(1);
    } else if (c == '\x1F') {
      records.back().emplace_back();
    } else {
      records.back().back().push_back(c);
    }
  }
  // A record of one empty field is a blank line, which holds no record.
  std::erase_if(records, [](const auto& r) { return r.size() == 1 && r[0].empty(); });
  return records;
}

}  // namespace
}  // namespace tesselin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselin;
  using namespace tesselin::fuzz;
  Bytes bytes(data, size);
  std::vector<std::size_t> sizes;
  for (int i = 0; i < 4; ++i) {
    sizes.push_back(bytes.Take<std::uint8_t>() % 17);
  }
  const std::string_view text = bytes.Rest();

  bool whole_ok = false;
  bool pieces_ok = false;
  const Records whole = Read(text, {}, whole_ok);
  const Records pieces = Read(text, sizes, pieces_ok);
  Check(whole_ok == pieces_ok, "pieces read as well as the whole");
  Check(whole == pieces, "pieces give the records of the whole");
  Check(Validate(text, {}) == Validate(text, sizes), "pieces validate as the whole");

  const Records records = Split(text);
  for (const char* line_end : {"\r\n", "\n"}) {
    std::ostringstream out;
    {
      cli::CsvWriter writer(out, line_end);
      for (const auto& record : records) {
        for (const std::string& field : record) {
          // An empty field goes in through either call, as the batch
          // command writes empty cells with EmptyField.
          if (field.empty() && record.size() % 2 == 0) {
            writer.EmptyField();
          } else {
            writer.Field(field);
          }
        }
        writer.EndRecord();
      }
      Check(writer.Flush(), "the writer flushes");
    }
    bool ok = false;
    const Records back = Read(out.str(), sizes, ok);
    Check(ok, "written records read");
    Check(back == records, "written records read back field for field");
  }

  if (const std::optional<std::string> utf8 = cli::ToUtf8(text, cli::TextEncoding::kBig5)) {
    Check(Validate(*utf8, {}), "Big5 converts to well-formed UTF-8");
  }
  return 0;
}
