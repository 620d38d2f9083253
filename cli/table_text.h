#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/published_table.h"

namespace tesselin::cli {

// Text of a table file as UTF-8: a UTF-8 byte-order mark is dropped; a UTF-16
// byte-order mark (either byte order) makes the rest read as UTF-16; other
// text that is well-formed UTF-8 is kept as it is, and any other text is read
// as Big5. Returns nullopt for UTF-16 with a broken character or text that is
// neither UTF-8 nor Big5.
[[nodiscard]] std::optional<std::string> DecodeTableText(std::string_view bytes);

// The rows of a table text (UTF-8): tab-separated when at least as many
// lines hold a tab as hold a comma and no tab, comma-separated otherwise, read with libcsv (quoted
// cells may hold the separator and line breaks). Every line with a cell is a row, numbered by the
// line it begins on; cells are kept as written.
[[nodiscard]] PublishedTable SplitTable(std::string name, std::string_view text);

struct TableFile {
  std::optional<PublishedTable> table;
  std::string error;  // when there is no table: why, in Traditional Chinese
};

// Reads, decodes and splits the table file `argument` (UTF-8 path), or
// standard input when it is "-". Files above 16 MiB are refused.
[[nodiscard]] TableFile ReadTableFile(const std::string& argument);

}  // namespace tesselin::cli
