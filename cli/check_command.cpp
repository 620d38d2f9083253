// tesselin-cli check FILE... [--json]
//
// Reads each distribution file exactly as the import reads each of its files
// and tells, per subject, how many examinees it counts and its top score, or
// where and why the file would not import.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/output.h"
#include "core/score_tables.h"
#include "core/subjects.h"
#include "runtime/field_reader.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"

namespace tesselin::cli {
namespace {

struct CheckOptions {
  std::vector<std::string> files;
  bool json = false;
};

// What reading one file gave: its five tables, or the failure.
struct FileCheck {
  YearTables tables{};
  std::optional<ImportFailure> failure;
};

FileCheck CheckFile(const std::string& file) {
  FileCheck check;
  const std::unique_ptr<FieldReader> reader = FieldReader::Open(PathFromUtf8(file));
  if (!reader) {
    ImportFailure failure;
    failure.kind = ImportErrorKind::kCannotOpen;
    failure.file_name = file;
    check.failure = failure;
    return check;
  }
  check.failure = ReadDistributionFile(*reader, check.tables);
  return check;
}

// The place of a failure inside the file, for JSON: null where it has none
// (a file that cannot be opened, or one that ends early, where the reason
// itself says how far it got).
nlohmann::ordered_json FailurePlace(const ImportFailure& failure, std::int64_t value) {
  if (failure.kind == ImportErrorKind::kCannotOpen || failure.kind == ImportErrorKind::kEndOfFile ||
      value <= 0) {
    return nullptr;
  }
  return value;
}

void PrintJson(const std::string& file, const FileCheck& check) {
  nlohmann::ordered_json out;
  out["file"] = file;
  out["ok"] = !check.failure.has_value();
  if (check.failure) {
    out["error"] = ImportFailureText(*check.failure);
    out["field"] = FailurePlace(*check.failure, check.failure->field);
    out["line"] = FailurePlace(*check.failure, check.failure->line);
  } else {
    nlohmann::ordered_json subjects = nlohmann::ordered_json::array();
    for (const Subject subject : kSubjects) {
      const CumulativeTable& table = check.tables[Index(subject)];
      const std::optional<int> top = TopScore(table);
      subjects.push_back(
          {{"subject", SubjectName(subject)},
           {"examinees", JsonNumber(table[0])},
           {"topScore", top ? nlohmann::ordered_json(*top) : nlohmann::ordered_json(nullptr)}});
    }
    out["subjects"] = subjects;
  }
  std::cout << JsonLine(out) << '\n';
}

// 114學年度原始成績(範例群).txt：可以匯入
//   國文：考生 12893 人，最高分 98
//   專一：考生 0 人，沒有最高分
// bad.txt：無法匯入，第 137 個欄位（第 28 行），即 73 分的英文人數，「十二」不是數字
void PrintPlain(const std::string& file, const FileCheck& check) {
  const std::string name = DisplayText(file);
  if (check.failure) {
    std::cout << name << "：無法匯入，" << ImportFailureText(*check.failure) << '\n';
    return;
  }
  std::cout << name << "：可以匯入\n";
  for (const Subject subject : kSubjects) {
    const CumulativeTable& table = check.tables[Index(subject)];
    std::cout << "  " << SubjectCaption(subject) << "：考生 " << DoubleToText(table[0]) << " 人，";
    if (const std::optional<int> top = TopScore(table)) {
      std::cout << "最高分 " << *top << '\n';
    } else {
      std::cout << "沒有最高分\n";
    }
  }
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<CheckOptions>();
  CLI::App* command = app.add_subcommand(
      "check",
      "檢查資料檔：逐檔照匯入的方式讀取，列出各科考生人數與最高分，或無法匯入的位置與原因");
  command->add_option("FILE", options->files, "要檢查的資料檔（可以多個）")->required();
  command->add_flag("--json", options->json, "每個檔案輸出一行 JSON");
  command->callback([options, &status] {
    bool all_ok = true;
    for (const std::string& file : options->files) {
      const FileCheck check = CheckFile(file);
      all_ok = all_ok && !check.failure;
      if (options->json) {
        PrintJson(file, check);
      } else {
        PrintPlain(file, check);
      }
    }
    status = FinishStandardOutput(all_ok ? kExitOk : kExitFailure);
  });
}

}  // namespace tesselin::cli
