/*
 * Keeps the rows of a class list in memory as display text, and can pass one stream of rows on to
 * two sinks. The first header or row fixes the width that places the results; the captions and
 * later rows are laid out to it until Restart clears everything for another encoding. The paired
 * sink forwards calls to its first sink, then its second, and joins their outcomes.
 */
#include "core/batch/shown_rows.h"

#include <optional>

#include "runtime/numbers.h"
#include "runtime/utf8.h"

namespace tesselin {

std::string ShownRows::Shown(std::string_view cell) const {
  // A cell that does not decode is handed to DisplayText as its raw bytes.
  const std::optional<std::string> utf8 = DecodeToUtf8(cell, encoding_);
  return DisplayText(utf8 ? std::string_view(*utf8) : cell);
}

void ShownRows::SetCaptions(std::span<const std::string> own) {
  captions_.assign(own.begin(), own.end());
  captions_.resize(width_);
  captions_.insert(captions_.end(), ResultCaptions().begin(), ResultCaptions().end());
}

void ShownRows::Header(std::span<const std::string_view> cells) {
  width_ = RowWidth(cells.size());
  std::vector<std::string> own;
  for (const std::string_view cell : cells) {
    own.push_back(Shown(cell));
  }
  SetCaptions(own);
}

void ShownRows::Row(std::span<const std::string_view> cells, const RowResult* result,
                    std::string_view note) {
  // RowWidth never gives 0, so 0 means that neither a header nor a row has come yet.
  if (width_ == 0) {
    width_ = RowWidth(cells.size());
    const std::array<std::string, kCandidateColumns> own = OwnHeaderCaptions();
    SetCaptions(own);
  }
  ShownRow row;
  row.cells.reserve(width_ + kResultColumns + 1);
  for (std::size_t i = 0; i < cells.size() && i < width_; ++i) {
    row.cells.push_back(Shown(cells[i]));
  }
  row.cells.resize(width_);
  if (result != nullptr) {
    std::string total;
    AppendWeightedTotal(*result, total);
    row.cells.push_back(std::move(total));
    for (const int number : result->numbers) {
      row.cells.push_back(WholeToText(number));
    }
  } else {
    row.cells.resize(width_ + kResultColumns);
  }
  row.cells.emplace_back(note);
  row.noted = !note.empty();
  // Cells beyond the width go after the note: with width 6, a row of 8 cells has its results from
  // index 6, its note at 22 and the two extra cells at 23 and 24.
  for (std::size_t i = width_; i < cells.size(); ++i) {
    row.cells.push_back(Shown(cells[i]));
  }
  rows_.push_back(std::move(row));
}

bool ShownRows::Restart(TextEncoding encoding) {
  encoding_ = encoding;
  width_ = 0;
  captions_.clear();
  rows_.clear();
  return true;
}

void ShownRows::Discard() {
  captions_.clear();
  rows_.clear();
}

void BothSinks::Start(std::string_view first_line_end) {
  first_.Start(first_line_end);
  second_.Start(first_line_end);
}

void BothSinks::Scores(const ScoreColumns& columns) {
  first_.Scores(columns);
  second_.Scores(columns);
}

void BothSinks::Header(std::span<const std::string_view> cells) {
  first_.Header(cells);
  second_.Header(cells);
}

void BothSinks::Row(std::span<const std::string_view> cells, const RowResult* result,
                    std::string_view note) {
  first_.Row(cells, result, note);
  second_.Row(cells, result, note);
}

bool BothSinks::Restart(TextEncoding encoding) {
  const bool first = first_.Restart(encoding);
  // The second sink is restarted even when the first failed, so its call must stand before the &&
  // test.
  return second_.Restart(encoding) && first;
}

bool BothSinks::Commit() {
  // Here a failed first commit leaves the second uncalled.
  return first_.Commit() && second_.Commit();
}

void BothSinks::Discard() {
  first_.Discard();
  second_.Discard();
}

std::string BothSinks::Error() const {
  const std::string first = first_.Error();
  return first.empty() ? second_.Error() : first;
}

}  // namespace tesselin
