/*
 * Turns the bytes of a score table, from a file or standard input, into numbered rows of UTF-8
 * cells. ReadTableFile reads the bytes up to a size limit, DecodeTableText chooses the encoding,
 * and SplitTable feeds the text to libcsv, whose callbacks collect cells and rows in a Splitter. A
 * failure in reading or decoding ends that path with a message and no table.
 */
#include "cli/table_text.h"

#include <csv.h>
#include <algorithm>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>

#include "cli/encoding.h"
#include "runtime/paths.h"

namespace tesselin::cli {
namespace {

// 16 * 2^20 = 16,777,216 bytes, measured on the input as read, before decoding.
constexpr std::size_t kLargestTable = std::size_t{16} << 20;

// Strict UTF-16: an odd last byte or a lone surrogate fails the whole text.
std::optional<std::string> FromUtf16(std::string_view bytes, bool little_endian) {
  Utf16Decoder decoder(/*big_endian=*/!little_endian);
  std::string out;
  out.reserve(bytes.size());
  decoder.Feed(bytes, out);
  decoder.Finish(out);
  // Asked only after Finish, since text cut off inside a character shows only at the end of the
  // input.
  if (decoder.Malformed()) {
    return std::nullopt;
  }
  return out;
}

// libcsv drops the characters accepted here from both ends of an unquoted cell. Its default also
// takes tabs, so without this a tab at the edge of a comma-separated cell would be lost.
int OnlySpace(unsigned char c) {
  return c == ' ' ? 1 : 0;
}

// State shared by SplitTable, which moves `line` on, and the two callbacks, which get it through
// libcsv's untyped user pointer.
struct Splitter {
  PublishedTable* table = nullptr;
  std::int64_t line = 1;      // the line being fed
  std::int64_t row_line = 0;  // the line of the current row's first cell
  std::vector<std::string> cells;
};

void OnCell(void* data, std::size_t size, void* self) {
  auto* splitter = static_cast<Splitter*>(self);
  if (splitter->cells.empty()) {
    splitter->row_line = splitter->line;
  }
  splitter->cells.emplace_back(data == nullptr ? std::string()
                                               : std::string(static_cast<const char*>(data), size));
}

// libcsv does not call this for blank lines, so row indexes and line numbers can drift apart; that
// is why each row carries its own line.
void OnRowEnd(int, void* self) {
  auto* splitter = static_cast<Splitter*>(self);
  splitter->table->rows.push_back({splitter->row_line, std::move(splitter->cells)});
  // A moved-from vector has no promised content, and OnCell relies on an empty one to see that a
  // new row begins.
  splitter->cells.clear();
}

// Tab when at least as many lines hold a tab as hold a comma and no tab, so
// that a tab in the title of a comma-separated table, or digit groups in a
// tab-separated one, do not decide; comma otherwise.
char SeparatorOf(std::string_view text) {
  std::size_t tab_lines = 0;
  std::size_t comma_lines = 0;
  while (!text.empty()) {
    // On a last line without a break find_first_of gives npos, which min turns into the rest of
    // the text.
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const std::string_view line = text.substr(0, end);
    if (line.find('\t') != std::string_view::npos) {
      ++tab_lines;
    } else if (line.find(',') != std::string_view::npos) {
      ++comma_lines;
    }
    // Only one character of a CRLF goes here; the "\n" left over then counts as an empty line,
    // which adds to neither total.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  // A tab in the title above 40 comma lines gives 1 against 40, so comma. With neither character
  // in the text the totals are 0 and 0, and the first test makes it comma too.
  return tab_lines > 0 && tab_lines >= comma_lines ? '\t' : ',';
}

}  // namespace

std::optional<std::string> DecodeTableText(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) {
    bytes.remove_prefix(kUtf8Bom.size());
  } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    // FF FE is the little-endian mark and FE FF the big-endian one, so the first byte settles it.
    const bool little_endian = bytes[0] == '\xFF';
    return FromUtf16(bytes.substr(2), little_endian);
  }
  // UTF-8 is tried before Big5 because its strict byte patterns seldom fit Big5 text by chance,
  // while a Big5 reading could accept UTF-8 bytes as wrong characters.
  Utf8Validator validator;
  validator.Feed(bytes);
  if (validator.Complete()) {
    return std::string(bytes);
  }
  return ToUtf8(bytes, TextEncoding::kBig5);
}

PublishedTable SplitTable(std::string name, std::string_view text) {
  PublishedTable table;
  table.name = std::move(name);
  csv_parser parser{};
  if (csv_init(&parser, 0) != 0) {
    return table;
  }
  csv_set_space_func(&parser, OnlySpace);
  csv_set_delim(&parser, SeparatorOf(text));
  Splitter splitter;
  splitter.table = &table;
  // Fed a line at a time, so that each row knows its line.
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      // CRLF is taken as one break, so it moves the line number on by one: in "a\r\nb" the break
      // is at 1 and the first piece is 3 bytes long.
      end = text.size();
    } else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      end += 2;
    } else {
      end += 1;
    }
    // The parser keeps its state between calls, so a quoted cell may run over several of these
    // pieces.
    csv_parse(&parser, text.data(), end, OnCell, OnRowEnd, &splitter);
    text.remove_prefix(end);
    ++splitter.line;
  }
  // Hands over a last row that has no line break after it, so it has to run before csv_free.
  csv_fini(&parser, OnCell, OnRowEnd, &splitter);
  csv_free(&parser);
  return table;
}

TableFile ReadTableFile(const std::string& argument) {
  TableFile result;
  std::string bytes;
  std::string name = argument;
  if (argument == "-") {
    name = "標準輸入";
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);  // the bytes as they are, UTF-16 too
#endif
    // An end-of-file or error state left on the stream would make the first read below return
    // nothing.
    std::cin.clear();
    char buffer[1 << 16];
    // The last read is usually short and sets failbit, so the byte count decides, not the stream
    // state. Reading stops once the limit is passed, at most one buffer beyond it, so endless
    // input ends too.
    while (bytes.size() <= kLargestTable && std::cin.read(buffer, sizeof buffer).gcount() > 0) {
      bytes.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
    }
  } else {
    std::error_code error;
    const std::filesystem::path path = PathFromUtf8(argument);
    // Keeps out folders, which some platforms let an ifstream open. The error_code overload
    // reports trouble as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
      result.error = DisplayText(name) + "：無法開啟表格（檔案不存在、無法讀取，或不是一般檔案）";
      return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      result.error = DisplayText(name) + "：無法開啟表格（檔案不存在、無法讀取，或不是一般檔案）";
      return result;
    }
    char buffer[1 << 16];
    while (bytes.size() <= kLargestTable && in.read(buffer, sizeof buffer).gcount() > 0) {
      bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets eofbit and failbit as well; only badbit tells a real read error.
    if (in.bad()) {
      result.error = DisplayText(name) + "：讀取表格時發生讀取錯誤";
      return result;
    }
  }
  if (bytes.size() > kLargestTable) {
    result.error = DisplayText(name) + "：表格超過 16 MiB，不像是成績人數表";
    return result;
  }
  std::optional<std::string> text = DecodeTableText(bytes);
  if (!text) {
    result.error = DisplayText(name) + "：表格不是 UTF-8、UTF-16（有位元組順序記號）或 Big5 文字";
    return result;
  }
  result.table = SplitTable(name, *text);
  return result;
}

}  // namespace tesselin::cli
