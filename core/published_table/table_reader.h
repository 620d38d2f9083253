#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/published_table.h"

namespace tesselin {

// The most bytes of a table file read: many times any published table.
inline constexpr std::size_t kMaxTableBytes = std::size_t{16} << 20;

// What a table may hold, many times any published table, so that the rows
// kept stay small whatever a file holds: cells that hold anything, the bytes
// of their text, and the bytes of one cell.
inline constexpr std::size_t kMaxTableCells = 20'000;
inline constexpr std::size_t kMaxTableText = std::size_t{1} << 20;
inline constexpr std::size_t kMaxTableCell = std::size_t{64} << 10;

struct TableFile {
  std::optional<PublishedTable> table;
  std::string error;  // when there is no table: why, in Traditional Chinese
};

// Reads the bytes of one table file, fed in pieces of any size, into its
// rows, keeping only what the table holds: cells that are empty or blank are
// counted, not kept, and so are rows of them (see PublishedTable).
//
// The bytes are text in the encoding InputDecoder decides (a byte-order mark,
// else UTF-8 when the whole input is well-formed UTF-8, else Big5). Cells are
// separated by tabs when at least as many lines hold a tab as hold a comma and
// no tab, by commas otherwise; they are read with libcsv (quoted cells may
// hold the separator and line breaks, blanks around a cell are dropped).
// Lines end as LineSplitter ends them (LF, CRLF or CR alone, in any mix).
// Every line with a cell is a row, numbered by the line it begins on.
//
// Memory follows the cells kept, not the size of the input: the input is
// never held whole (both separators are read at once, and a cell is decoded
// from Big5 only once the whole input is known not to be UTF-8).
class TableReader {
 public:
  // `name` is how messages name the table.
  explicit TableReader(std::string name);
  ~TableReader();
  TableReader(const TableReader&) = delete;
  TableReader& operator=(const TableReader&) = delete;

  // Reads the next piece of the file's bytes.
  void Feed(std::string_view bytes);

  // Ends the input: the table, or why there is none (text whose byte-order
  // mark it breaks, text that is neither UTF-8 nor Big5, more than
  // kMaxTableCells cells that hold anything or kMaxTableText bytes of their
  // text, a cell of more than kMaxTableCell bytes).
  [[nodiscard]] TableFile Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The table of `bytes`, read whole with a TableReader.
[[nodiscard]] TableFile ReadTableBytes(std::string name, std::string_view bytes);

// Why a table file of more than kMaxTableBytes bytes is refused; `name` is
// how messages name it (shown as it is).
[[nodiscard]] std::string TableTooLargeText(std::string_view name);

}  // namespace tesselin
