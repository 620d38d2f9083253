/*
 * Turns each row of a class list into one CSV record, which a writer passes on to a byte target.
 * Start settles the line end and the byte-order mark, Scores decides whether the score cells may
 * be copied in one piece, and Header and Row then emit the input's cells, the results and the
 * note. Commit flushes the writer before it commits the target, while Restart and Discard first
 * drop what the writer still holds.
 */
#include "core/batch/csv_row_sink.h"

#include <optional>

namespace tesselin {

CsvRowSink::CsvRowSink(ByteTarget& target, CsvLayout layout)
    : target_(target),
      layout_(layout),
      writer_([&target](std::string_view bytes) { return target.Write(bytes); }, "\r\n") {}

void CsvRowSink::Start(std::string_view first_line_end) {
  if (layout_.input_line_ends) {
    writer_.SetLineEnd(std::string(first_line_end));
  }
  // The flag is set below even when no mark is due, so only a Restart, which clears it, lets a
  // later Start write one.
  if (!bom_written_ && layout_.bom && encoding_ == TextEncoding::kUtf8) {
    writer_.Raw(kUtf8Bom);
  }
  bom_written_ = true;
}

void CsvRowSink::OwnText(std::string_view utf8) {
  // Every text of a class list has a Big5 form; keep UTF-8 if one ever does
  // not, rather than losing the text.
  if (encoding_ == TextEncoding::kBig5) {
    const std::optional<std::string> converted = EncodeUtf8As(utf8, encoding_);
    writer_.Field(converted ? *converted : std::string(utf8));
  } else {
    writer_.Field(utf8);
  }
}

void CsvRowSink::Cells(std::span<const std::string_view> cells) {
  for (const std::string_view cell : cells) {
    writer_.Field(cell);
  }
}

void CsvRowSink::Scores(const ScoreColumns& columns) {
  usual_columns_ = columns == kUsualScoreColumns;
}

void CsvRowSink::Header(std::span<const std::string_view> cells) {
  Cells(cells);
  // A header narrower than a candidate's row: its captions still sit over
  // the results.
  writer_.EmptyFields(RowWidth(cells.size()) - cells.size());
  for (const std::string& caption : ResultCaptions()) {
    OwnText(caption);
  }
  writer_.EndRecord();
}

void CsvRowSink::Row(std::span<const std::string_view> cells, const RowResult* result,
                     std::string_view note) {
  // The shortcut writes scores without quoting, so it needs plain ones in cells 1 to 5; under
  // other columns those cells could hold any text. The size test also keeps the subspan below in
  // range.
  if (result != nullptr && result->plain_scores && usual_columns_ &&
      cells.size() >= kCandidateColumns) {
    writer_.Field(cells[0]);
    // The score cells as they lie in the input, separated by commas: copied
    // at once.
    const std::string_view first = cells[kFirstScoreColumn];
    const std::string_view last = cells[kCandidateColumns - 1];
    // For 87,90,75,60,88 the sizes add up to 10 and the span is 14: ten digits and four commas.
    const std::size_t span = static_cast<std::size_t>(last.data() - first.data()) + last.size();
    bool together = true;
    std::size_t sizes = 0;
    for (std::size_t i = kFirstScoreColumn; i < kCandidateColumns; ++i) {
      sizes += cells[i].size();
      // The last score cell is not checked for a following comma, since it may end the line.
      together = together && (i + 1 == kCandidateColumns ||
                              (cells[i + 1].data() == cells[i].data() + cells[i].size() + 1 &&
                               cells[i].data()[cells[i].size()] == ','));
    }
    if (together && span == sizes + kSubjectCount - 1) {
      writer_.PlainField(std::string_view(first.data(), span));
    } else {
      for (std::size_t i = kFirstScoreColumn; i < kCandidateColumns; ++i) {
        writer_.PlainField(cells[i]);
      }
    }
    Cells(cells.subspan(kCandidateColumns));
  } else {
    Cells(cells);
  }
  if (result == nullptr) {
    // A row without a result still fills its 16 result fields, so that the note stays in its own
    // column.
    writer_.EmptyFields(kResultColumns);
  } else {
    total_.clear();
    AppendWeightedTotal(*result, total_);
    writer_.PlainField(total_);
    writer_.Numbers(result->numbers);
  }
  if (note.empty()) {
    writer_.EmptyField();
  } else {
    OwnText(note);
  }
  writer_.EndRecord();
}

bool CsvRowSink::Restart(TextEncoding encoding) {
  writer_.Drop();
  encoding_ = encoding;
  writer_.SetEncoding(encoding);
  writer_.SetLineEnd("\r\n");
  bom_written_ = false;
  return target_.Restart();
}

bool CsvRowSink::Commit() {
  return writer_.Flush() && target_.Commit();
}

void CsvRowSink::Discard() {
  writer_.Drop();
  target_.Discard();
}

std::string CsvRowSink::Error() const {
  return target_.FailureText();
}

}  // namespace tesselin
