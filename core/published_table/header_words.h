#pragma once

#include <string>
#include <string_view>

#include "core/published_table.h"
#include "core/subjects.h"

namespace tesselin::published_table {

// The words by which a published table's headers name its columns. A header
// is matched as Normalised gives it.

// A header cell for matching: without blanks (ASCII and full-width),
// parentheses (ASCII and full-width), '_' and '.', ASCII letters in lower
// case.
[[nodiscard]] std::string Normalised(std::string_view text);

// Whether a normalised header names `subject` (國文, english, 專業科目一, …).
[[nodiscard]] bool NamesSubject(std::string_view label, Subject subject);

// Whether a normalised header is exactly a score column's (分數, score, …).
[[nodiscard]] bool IsScoreLabel(std::string_view label);

// Whether a normalised header is of a column no count is read from
// (percentages, 級分).
[[nodiscard]] bool IsIgnoredLabel(std::string_view label);

// What a normalised header says its column counts: cumulative counts
// (累計, cumulative, …), counts per score (人數, count, …), or nothing.
[[nodiscard]] CountKind KindOfLabel(std::string_view label);

// Whether a normalised cell names a row of totals (合計, total, …).
[[nodiscard]] bool IsTotalLabel(std::string_view label);

}  // namespace tesselin::published_table
