#include "cli/text/file_report.h"

#include "cli/text/json_output.h"
#include "core/distribution_file.h"
#include "core/import_texts.h"
#include "core/subjects.h"
#include "runtime/numbers.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

namespace tesselin::cli {
namespace {

std::string Count(std::int64_t value) {
  return WholeToText(value);
}

std::string CharacterName(StrayCharacter character) {
  switch (character) {
    case StrayCharacter::kTab:
      return "定位字元（Tab）";
    case StrayCharacter::kSpace:
      return "欄位中間的空格";
    case StrayCharacter::kFullWidthSpace:
      return "全形空格";
    case StrayCharacter::kFullWidthComma:
      return "全形逗號「，」";
    case StrayCharacter::kIdeographicComma:
      return "頓號「、」";
    case StrayCharacter::kSemicolon:
      return "分號「;」";
    case StrayCharacter::kFullWidthSemicolon:
      return "全形分號「；」";
  }
  return "其他字元";
}

// "第 6 個欄位（第 2 行），即 99 分的國文人數「2.5」"
std::string FirstField(const FileWarning& warning) {
  return FieldMeaningText(warning.field, warning.line) + "「" + DisplayText(warning.text) + "」";
}

}  // namespace

std::string SubjectLines(const YearTables& tables) {
  std::string out;
  for (const Subject subject : kSubjects) {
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
    subjects.push_back(
        {{"subject", SubjectName(subject)},
         {"examinees", JsonNumber(table[0])},
         {"topScore", top ? nlohmann::ordered_json(*top) : nlohmann::ordered_json(nullptr)}});
  }
  return subjects;
}

std::string WarningText(const FileWarning& warning) {
  switch (warning.kind) {
    case FileWarningKind::kExtraFields:
      return "檔案有 " + std::string(warning.field != 0 ? "至少 " : "") + Count(warning.count) +
             " 個欄位，只有前 " + Count(kFieldsPerFile) +
             " 個會被讀取（100 分到 0 分，每個分數 5 科），後面的 " +
             std::string(warning.field != 0 ? "至少 " : "") +
             Count(warning.count - kFieldsPerFile) + " 個欄位都不會被讀取";
    case FileWarningKind::kScoreColumn:
      return std::string("第 1、7、13、… 個欄位是 ") +
             (warning.descending ? "100、99、98" : "0、1、2") +
             "、…，看起來每行開頭多了一欄分數，人數因此錯位；資料檔只有五科的人數，"
             "請用 tesselin-cli make 從成績表做出資料檔";
    case FileWarningKind::kNotWhole:
      return "有 " + Count(warning.count) + " 個人數不是整數，第一個是" + FirstField(warning);
    case FileWarningKind::kNegative:
      return "有 " + Count(warning.count) + " 個人數是負數，第一個是" + FirstField(warning);
    case FileWarningKind::kNoExaminees:
      return std::string(SubjectCaption(warning.subject.value_or(Subject::Chinese))) +
             "沒有考生：每個分數的人數都是 0";
    case FileWarningKind::kStrayCharacter:
      return "第 " + Count(warning.line) + " 行" +
             (warning.count > 1 ? "起共 " + Count(warning.count) + " 行" : std::string()) + "有" +
             CharacterName(warning.character) +
             "，它不是欄位的分隔：資料檔的欄位只以半形逗號或換行分隔" +
             (warning.character == StrayCharacter::kTab
                  ? "；從試算表複製的表格請用 tesselin-cli make 轉成資料檔"
                  : std::string());
  }
  return {};
}

std::string WarningKindName(FileWarningKind kind) {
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
  return "other";
}

}  // namespace tesselin::cli
