#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/equivalence_table.h"
#include "core/rank_conversion.h"
#include "core/score_tables.h"
#include "core/subjects.h"

namespace tesselin::web {

// What the page's controls hold at a press, as texts, in subject order.
using FiveTexts = std::array<std::string, kSubjectCount>;

// The state of one page, as the main window holds it: the score tables of
// the last successful import and what that import was of. Everything else
// lives in the texts of the page's controls, which each call takes and
// gives back. The data files lie in one folder of the in-memory file
// system, where the page writes them.
class PageSession {
 public:
  // Uses `data_folder`, which holds the samples once WriteSamples has run.
  explicit PageSession(std::filesystem::path data_folder);

  // Writes the sample distribution files into the data folder (replacing
  // files of the same names). Returns false when one cannot be written.
  [[nodiscard]] bool WriteSamples() const;

  // Writes `bytes` into the data folder as the file `name` (UTF-8),
  // replacing a file of that name. Returns false when it cannot be written.
  [[nodiscard]] bool WriteDataFile(const std::string& name, std::string_view bytes) const;

  // The bytes of the data folder's file `name` (UTF-8); nullopt when it
  // cannot be read.
  [[nodiscard]] std::optional<std::string> ReadDataFile(const std::string& name) const;

  [[nodiscard]] const std::filesystem::path& DataFolder() const { return data_folder_; }

  // What the import of the main window gives.
  struct ImportOutcome {
    bool ok = false;
    std::string status;  // 匯入成功 or 匯入失敗
    // On success, the text of each top-score box (last year's, then this
    // year's, subject order); nullopt where the box keeps its text.
    std::array<std::optional<std::string>, 2 * kSubjectCount> top_boxes{};
    // On failure, the message, its title, and why, as check says it.
    std::string message;
    std::string title;
    std::string reason;
  };
  [[nodiscard]] ImportOutcome Import(const std::string& last_year_text,
                                     const std::string& this_year_text,
                                     const std::string& group_text);

  // Whether an import has succeeded (the rank conversion is then enabled).
  [[nodiscard]] bool Imported() const { return imported_; }

  // What 開始換算 of the scores gives: the score boxes as the conversion
  // reads them (ReadScoreBoxesStrictly: "0" in an empty box, every other
  // text a number), then either the conversion or the refusal of the first
  // score that is not a number or is out of range, naming its subject.
  struct RankOutcome {
    ScoreBoxes boxes;
    std::optional<RankConversionResult> result;
    std::optional<Subject> refused;
    std::string message;
    std::string title;
  };
  [[nodiscard]] RankOutcome ConvertScoreBoxes(const FiveTexts& score_texts) const;

  // The group and year parts of the last successful import.
  [[nodiscard]] const std::string& Group() const { return group_; }
  [[nodiscard]] const std::string& LastYearPart() const { return last_year_part_; }
  [[nodiscard]] const std::string& ThisYearPart() const { return this_year_part_; }
  [[nodiscard]] const ScoreTables& Tables() const { return tables_; }
  [[nodiscard]] const TopScores& ImportedTopScores() const { return top_scores_; }

  // What the last successful import was made of: the three texts as given
  // and both distribution files, name and bytes, as they were read, so that
  // another module can import the same tables again (the page's workbook).
  struct ImportedFile {
    std::string name;
    std::string bytes;
  };
  struct ImportSource {
    std::string last_year_text;
    std::string this_year_text;
    std::string group_text;
    std::array<ImportedFile, kYearCount> files;  // last year's, this year's
  };
  [[nodiscard]] const ImportSource& Source() const { return source_; }

 private:
  std::filesystem::path data_folder_;
  ScoreTables tables_;
  TopScores top_scores_{};
  bool imported_ = false;
  std::string group_;
  std::string last_year_part_;
  std::string this_year_part_;
  ImportSource source_;
};

}  // namespace tesselin::web
