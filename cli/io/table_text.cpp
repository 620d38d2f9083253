#include "cli/io/table_text.h"

#include <csv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "cli/io/inputs.h"
#include "cli/io/output_target.h"
#include "runtime/paths.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

namespace tesselin::cli {
namespace {

int OnlySpace(unsigned char c) {
  return c == ' ' ? 1 : 0;
}

// libcsv holds a cell whole while it reads it: a cell longer than
// kLongestTableCell gets no more memory, and the reading stops there.
void* LimitedRealloc(void* block, std::size_t size) {
  return size > kLongestTableCell + 1 ? nullptr : std::realloc(block, size);
}

// One reading of the text with one separator: libcsv and the rows it gives.
struct Splitter {
  csv_parser parser{};
  bool ready = false;
  const std::int64_t* line = nullptr;  // the line being fed
  PublishedTable table;
  TableRow row;
  bool row_started = false;
  std::size_t kept_cells = 0;
  std::size_t kept_text = 0;
  bool too_much = false;                // more cells or text than a table holds
  std::int64_t too_long_cell_line = 0;  // the line where a cell grew too long
};

void OnCell(void* data, std::size_t size, void* self) {
  auto* splitter = static_cast<Splitter*>(self);
  if (!splitter->row_started) {
    splitter->row_started = true;
    splitter->row.line = *splitter->line;
  }
  if (splitter->too_much) {
    ++splitter->row.width;
    return;
  }
  const std::size_t before = splitter->row.cells.size();
  splitter->row.Append(data == nullptr ? std::string_view()
                                       : std::string_view(static_cast<const char*>(data), size));
  if (splitter->row.cells.size() > before) {
    splitter->kept_text += size;
    if (++splitter->kept_cells > kMostTableCells || splitter->kept_text > kMostTableText) {
      // Nothing more is kept: the table is refused if this reading is the one.
      splitter->too_much = true;
      splitter->table.rows.clear();
      splitter->table.rows.shrink_to_fit();
      splitter->row.cells.clear();
    }
  }
}

void OnRowEnd(int, void* self) {
  auto* splitter = static_cast<Splitter*>(self);
  if (!splitter->too_much) {
    splitter->table.Append(std::move(splitter->row));
  }
  splitter->row = TableRow{};
  splitter->row_started = false;
}

enum class Encoding { kUndecided, kUtf8OrBig5, kUtf16 };

std::string NotTextError(const std::string& name) {
  return DisplayText(name) + "：表格不是 UTF-8、UTF-16（有位元組順序記號）或 Big5 文字";
}

}  // namespace

struct TableReader::State {
  std::string name;
  Encoding encoding = Encoding::kUndecided;
  std::string head;  // the first bytes, until they tell the encoding
  Utf8Validator validator;
  std::optional<Utf16Decoder> utf16;
  std::string decoded;
  // Lines: the line being read, whether it holds a tab or a comma, how many
  // lines held a tab and how many a comma and no tab, and whether the last
  // piece ended in a carriage return (whose line feed may come next).
  std::int64_t line = 1;
  bool line_has_tab = false;
  bool line_has_comma = false;
  std::size_t tab_lines = 0;
  std::size_t comma_lines = 0;
  bool after_cr = false;
  // The text split at commas and at tabs.
  std::array<Splitter, 2> splitters;

  void Decide();
  void Text(std::string_view text);
  void Parse(std::string_view text);
  void EndLine();
};

void TableReader::State::Decide() {
  std::string_view bytes = head;
  const MarkFound mark = FindInputMark(bytes);
  bytes.remove_prefix(mark.size);
  if (mark.mark == InputMark::kUtf16Le || mark.mark == InputMark::kUtf16Be) {
    utf16.emplace(/*big_endian=*/mark.mark == InputMark::kUtf16Be);
    encoding = Encoding::kUtf16;
  } else {
    encoding = Encoding::kUtf8OrBig5;
  }
  const std::string rest(bytes);
  head.clear();
  head.shrink_to_fit();
  if (encoding == Encoding::kUtf16) {
    decoded.clear();
    utf16->Feed(rest, decoded);
    Text(decoded);
  } else {
    validator.Feed(rest);
    Text(rest);
  }
}

void TableReader::State::Parse(std::string_view text) {
  for (Splitter& splitter : splitters) {
    if (splitter.ready && splitter.too_long_cell_line == 0 &&
        csv_parse(&splitter.parser, text.data(), text.size(), OnCell, OnRowEnd, &splitter) <
            text.size()) {
      splitter.too_long_cell_line = line;
    }
  }
}

void TableReader::State::EndLine() {
  if (line_has_tab) {
    ++tab_lines;
  } else if (line_has_comma) {
    ++comma_lines;
  }
  line_has_tab = false;
  line_has_comma = false;
}

// Feeds the decoded text to both splitters a line at a time, so that each row
// knows its line: a line ends at LF, at CR LF and at a CR alone.
void TableReader::State::Text(std::string_view text) {
  if (text.empty()) {
    return;
  }
  if (after_cr && text.starts_with('\n')) {
    Parse(text.substr(0, 1));  // the line feed of a CR LF split between pieces
    text.remove_prefix(1);
  }
  after_cr = false;
  while (!text.empty()) {
    const std::size_t found = text.find_first_of("\r\n");
    const std::size_t end = found == std::string_view::npos ? text.size() : found;
    const std::string_view content = text.substr(0, end);
    line_has_tab = line_has_tab || content.find('\t') != std::string_view::npos;
    line_has_comma = line_has_comma || content.find(',') != std::string_view::npos;
    if (found == std::string_view::npos) {
      Parse(text);
      return;
    }
    std::size_t length = end + 1;
    if (text[end] == '\r' && length < text.size() && text[length] == '\n') {
      ++length;
    } else if (text[end] == '\r' && length == text.size()) {
      after_cr = true;
    }
    Parse(text.substr(0, length));
    EndLine();
    ++line;
    text.remove_prefix(length);
  }
}

TableReader::TableReader(std::string name) : state_(std::make_unique<State>()) {
  state_->name = std::move(name);
  const char separators[] = {',', '\t'};
  for (std::size_t i = 0; i < state_->splitters.size(); ++i) {
    Splitter& splitter = state_->splitters[i];
    splitter.line = &state_->line;
    splitter.table.name = state_->name;
    splitter.table.separator = separators[i];
    if (csv_init(&splitter.parser, 0) == 0) {
      splitter.ready = true;
      csv_set_space_func(&splitter.parser, OnlySpace);
      csv_set_realloc_func(&splitter.parser, LimitedRealloc);
      csv_set_delim(&splitter.parser, static_cast<unsigned char>(separators[i]));
    }
  }
}

TableReader::~TableReader() {
  for (Splitter& splitter : state_->splitters) {
    if (splitter.ready) {
      csv_free(&splitter.parser);
    }
  }
}

void TableReader::Feed(std::string_view bytes) {
  State& s = *state_;
  if (s.encoding == Encoding::kUndecided) {
    s.head.append(bytes);
    if (s.head.size() >= kUtf8Bom.size()) {
      s.Decide();
    }
    return;
  }
  if (s.encoding == Encoding::kUtf16) {
    s.decoded.clear();
    s.utf16->Feed(bytes, s.decoded);
    s.Text(s.decoded);
  } else {
    s.validator.Feed(bytes);
    s.Text(bytes);
  }
}

TableFile TableReader::Finish() {
  State& s = *state_;
  TableFile result;
  if (s.encoding == Encoding::kUndecided) {
    s.Decide();
  }
  if (s.encoding == Encoding::kUtf16) {
    s.decoded.clear();
    s.utf16->Finish(s.decoded);
    s.Text(s.decoded);
  }
  s.EndLine();
  for (Splitter& splitter : s.splitters) {
    if (splitter.ready && splitter.too_long_cell_line == 0) {
      csv_fini(&splitter.parser, OnCell, OnRowEnd, &splitter);
    }
  }
  if (s.encoding == Encoding::kUtf16 && s.utf16->Malformed()) {
    result.error = NotTextError(s.name);
    return result;
  }
  // Tab when at least as many lines hold a tab as hold a comma and no tab, so
  // that a tab in the title of a comma-separated table, or digit groups in a
  // tab-separated one, do not decide; comma otherwise.
  const bool tabs = s.tab_lines > 0 && s.tab_lines >= s.comma_lines;
  Splitter& chosen = s.splitters[tabs ? 1 : 0];
  if (!chosen.ready) {
    result.error = DisplayText(s.name) + "：無法讀取表格（libcsv 無法啟動）";
    return result;
  }
  if (chosen.too_long_cell_line > 0) {
    result.error = DisplayText(s.name) + " 第 " + std::to_string(chosen.too_long_cell_line) +
                   " 行：有一格超過 64 KiB，不像是成績人數表（是不是少了結尾的引號？）";
    return result;
  }
  if (chosen.too_much) {
    result.error = DisplayText(s.name) + "：表格中有字的格子超過 " +
                   std::to_string(kMostTableCells) +
                   " 個，或它們的文字超過 1 MiB，不像是成績人數表";
    return result;
  }
  if (s.encoding == Encoding::kUtf8OrBig5 && !s.validator.Complete()) {
    for (TableRow& row : chosen.table.rows) {
      for (TableCell& cell : row.cells) {
        std::optional<std::string> text = DecodeToUtf8(cell.text, TextEncoding::kBig5);
        if (!text) {
          result.error = NotTextError(s.name);
          return result;
        }
        cell.text = std::move(*text);
      }
    }
  }
  result.table = std::move(chosen.table);
  return result;
}

TableFile ReadTableBytes(std::string name, std::string_view bytes) {
  TableReader reader(std::move(name));
  reader.Feed(bytes);
  return reader.Finish();
}

TableFile ReadTableFile(const std::string& argument) {
  const std::string name = InputDisplayName(argument);
  TableReader reader(name);
  TableFile result;
  const InputRead read = ReadInput(argument, kLargestTable + 1,
                                   [&reader](std::string_view piece) { reader.Feed(piece); });
  if (!read.opened) {
    result.error = name + "：無法開啟表格（" + read.error.message() + "）";
  } else if (read.bytes > kLargestTable) {
    result.error = name + "：表格超過 16 MiB，不像是成績人數表";
  } else if (read.error) {
    result.error = name + "：讀取表格時發生讀取錯誤（" + read.error.message() + "）";
  } else {
    return reader.Finish();
  }
  return result;
}

}  // namespace tesselin::cli
