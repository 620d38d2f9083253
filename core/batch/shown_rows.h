#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/batch/class_list_sink.h"
#include "runtime/text_encoding.h"

namespace tesselin {

// The rows of a class list as a page shows them: every cell a UTF-8 text
// made safe to show (DisplayText), the results as the CSV writes them.
// Every row has the same columns: the list's own (RowWidth of its first
// row), the results, 備註; the cells of a row wider than that go after 備註,
// as in the workbook.
struct ShownRow {
  std::vector<std::string> cells;
  bool noted = false;  // the row has a 備註
};

class ShownRows : public ClassListSink {
 public:
  void Header(std::span<const std::string_view> cells) override;
  void Row(std::span<const std::string_view> cells, const RowResult* result,
           std::string_view note) override;
  [[nodiscard]] bool Restart(TextEncoding encoding) override;
  [[nodiscard]] bool Commit() override { return true; }
  void Discard() override;
  [[nodiscard]] std::string Error() const override { return {}; }

  // The captions over the columns: the list's header, or 姓名或座號 and the
  // five subjects for a list without one; then the result captions.
  [[nodiscard]] const std::vector<std::string>& Captions() const { return captions_; }
  [[nodiscard]] const std::vector<ShownRow>& Rows() const { return rows_; }

 private:
  [[nodiscard]] std::string Shown(std::string_view cell) const;
  void SetCaptions(std::span<const std::string> own);

  TextEncoding encoding_ = TextEncoding::kUtf8;
  std::size_t width_ = 0;  // 0 until the first row
  std::vector<std::string> captions_;
  std::vector<ShownRow> rows_;
};

// Sends every row to two sinks at once (the CSV and the page's rows).
class BothSinks : public ClassListSink {
 public:
  BothSinks(ClassListSink& first, ClassListSink& second) : first_(first), second_(second) {}
  void Start(std::string_view first_line_end) override;
  void Scores(const ScoreColumns& columns) override;
  void Header(std::span<const std::string_view> cells) override;
  void Row(std::span<const std::string_view> cells, const RowResult* result,
           std::string_view note) override;
  [[nodiscard]] bool Restart(TextEncoding encoding) override;
  [[nodiscard]] bool Commit() override;
  void Discard() override;
  [[nodiscard]] std::string Error() const override;

 private:
  ClassListSink& first_;
  ClassListSink& second_;
};

}  // namespace tesselin
