/*
 * Puts the figures of one year's tables and the kinds of file warnings into report form.
 * SubjectLines and SubjectsJson walk the subjects in the same order and take the same two figures,
 * so a change to one usually belongs in the other.
 */
#include "cli/text/file_report.h"

#include "cli/text/json_output.h"
#include "core/distribution_file.h"
#include "core/import_texts.h"
#include "core/subjects.h"
#include "runtime/numbers.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

namespace tesselin::cli {

std::string SubjectLines(const YearTables& tables) {
  std::string out;
  for (const Subject subject : kSubjects) {
    // Entry 0 of the cumulative table serves as the subject's number of examinees.
    const CumulativeTable& table = tables[Index(subject)];
    out +=
        "  " + std::string(SubjectCaption(subject)) + "：考生 " + CountToText(table[0]) + " 人，";
    if (const std::optional<int> top = TopScore(table)) {
      out += "最高分 " + WholeToText(*top) + "\n";
    } else {
      out += "沒有最高分\n";
    }
  }
  return out;
}

nlohmann::ordered_json SubjectsJson(const YearTables& tables) {
  nlohmann::ordered_json subjects = nlohmann::ordered_json::array();
  for (const Subject subject : kSubjects) {
    const CumulativeTable& table = tables[Index(subject)];
    const std::optional<int> top = TopScore(table);
    // Both branches of the topScore choice are wrapped as JSON values because an int and a nullptr
    // have no common type.
    subjects.push_back(
        {{"subject", SubjectName(subject)},
         {"examinees", JsonNumber(table[0])},
         {"topScore", top ? nlohmann::ordered_json(*top) : nlohmann::ordered_json(nullptr)}});
  }
  return subjects;
}

std::string WarningKindName(FileWarningKind kind) {
  // There is no default label, so a compiler that checks enum switches can point out a new kind
  // without a name.
  switch (kind) {
    case FileWarningKind::kExtraFields:
      return "extraFields";
    case FileWarningKind::kScoreColumn:
      return "scoreColumn";
    case FileWarningKind::kNotWhole:
      return "notWhole";
    case FileWarningKind::kNegative:
      return "negative";
    case FileWarningKind::kNoExaminees:
      return "noExaminees";
    case FileWarningKind::kStrayCharacter:
      return "strayCharacter";
  }
  // Reached only by a value that is none of the kinds above.
  return "other";
}

}  // namespace tesselin::cli
