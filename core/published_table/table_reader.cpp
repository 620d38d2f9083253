#include "core/published_table/table_reader.h"

#include <csv.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/csv_io.h"
#include "runtime/numbers.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

namespace tesselin {
namespace {

int OnlySpace(unsigned char c) {
  return c == ' ' ? 1 : 0;
}

// libcsv holds a cell whole while it reads it: a cell longer than
// kMaxTableCell gets no more memory, and the reading stops there.
void* LimitedRealloc(void* block, std::size_t size) {
  return size > kMaxTableCell + 1 ? nullptr : std::realloc(block, size);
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
    if (++splitter->kept_cells > kMaxTableCells || splitter->kept_text > kMaxTableText) {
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

std::string NotTextError(const std::string& name) {
  return DisplayText(name) + "：表格不是 UTF-8、UTF-16（有位元組順序記號）或 Big5 文字";
}

}  // namespace

struct TableReader::State {
  State()
      : lines([this](std::string_view text, std::string_view line_end) {
          LineText(text, line_end);
        }) {}

  std::string name;
  InputDecoder decoder;
  LineSplitter lines;
  // The line being read, whether it holds a tab or a comma, and how many
  // lines held a tab and how many a comma and no tab.
  std::int64_t line = 1;
  bool line_has_tab = false;
  bool line_has_comma = false;
  std::size_t tab_lines = 0;
  std::size_t comma_lines = 0;
  // The text split at commas and at tabs.
  std::array<Splitter, 2> splitters;

  void LineText(std::string_view text, std::string_view line_end);
  void Parse(std::string_view text);
  void EndLine();
};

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
// knows its line.
void TableReader::State::LineText(std::string_view text, std::string_view line_end) {
  line_has_tab = line_has_tab || text.find('\t') != std::string_view::npos;
  line_has_comma = line_has_comma || text.find(',') != std::string_view::npos;
  if (!text.empty()) {
    Parse(text);
  }
  if (!line_end.empty()) {
    Parse(line_end);
    EndLine();
    ++line;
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
  state_->lines.Feed(state_->decoder.Feed(bytes));
}

TableFile TableReader::Finish() {
  State& s = *state_;
  TableFile result;
  s.lines.Feed(s.decoder.Finish());
  s.lines.Finish();
  s.EndLine();
  for (Splitter& splitter : s.splitters) {
    if (splitter.ready && splitter.too_long_cell_line == 0) {
      csv_fini(&splitter.parser, OnCell, OnRowEnd, &splitter);
    }
  }
  if (s.decoder.Malformed()) {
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
                   " 行：有一格超過 " + SizeText(kMaxTableCell) +
                   "，不像是成績人數表（是不是少了結尾的引號？）";
    return result;
  }
  if (chosen.too_much) {
    result.error = DisplayText(s.name) + "：表格中有字的格子超過 " +
                   std::to_string(kMaxTableCells) + " 個，或它們的文字超過 " +
                   SizeText(kMaxTableText) + "，不像是成績人數表";
    return result;
  }
  if (s.decoder.Encoding() == InputEncoding::kBig5) {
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

std::string TableTooLargeText(std::string_view name) {
  return std::string(name) + "：表格超過 " + SizeText(kMaxTableBytes) + "，不像是成績人數表";
}

}  // namespace tesselin
