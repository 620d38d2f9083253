// tesselin-cli check FILE... [--json] [--strict]
//
// Reads each distribution file exactly as the import reads each of its files
// and tells, per subject, how many examinees it counts and its top score, or
// where and why the file would not import; then what else the file holds that
// the import takes without a word (warnings).

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/encoding.h"
#include "cli/failure_texts.h"
#include "cli/file_report.h"
#include "cli/json_output.h"
#include "cli/output.h"
#include "core/file_warnings.h"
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
  bool strict = false;
};

// What reading one file gave: its five tables, or the failure, and the
// warnings.
struct FileCheck {
  YearTables tables{};
  std::optional<ImportFailure> failure;
  std::vector<FileWarning> warnings;
};

// A field's text as a message shows it: a tab named, not replaced.
std::string WithTabsNamed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\t') {
      out += "〈Tab〉";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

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
  if (check.failure) {
    check.failure->text = WithTabsNamed(check.failure->text);
  }
  // The warnings read the file again, from its start to its end.
  if (const std::unique_ptr<FieldReader> again = FieldReader::Open(PathFromUtf8(file))) {
    check.warnings = FileWarnings(*again, check.failure ? nullptr : &check.tables);
  }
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
    out["subjects"] = SubjectsJson(check.tables);
  }
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  for (const FileWarning& warning : check.warnings) {
    warnings.push_back(
        {{"kind", WarningKindName(warning.kind)},
         {"message", WarningText(warning)},
         {"field", warning.field > 0 ? nlohmann::ordered_json(warning.field) : nullptr},
         {"line", warning.line > 0 ? nlohmann::ordered_json(warning.line) : nullptr}});
  }
  out["warnings"] = warnings;
  std::cout << JsonLine(out) << '\n';
}

// 114學年度原始成績(範例群).txt：可以匯入
//   國文：考生 12893 人，最高分 98
//   專一：考生 0 人，沒有最高分
//   注意：專一沒有考生：每個分數的人數都是 0
// bad.txt：無法匯入，第 137 個欄位（第 28 行），即 73 分的英文人數，「十二」不是數字
void PrintPlain(const std::string& file, const FileCheck& check) {
  const std::string name = DisplayText(file);
  if (check.failure) {
    std::cout << name << "：無法匯入，" << ImportFailureText(*check.failure) << '\n';
  } else {
    std::cout << name << "：可以匯入\n" << SubjectLines(check.tables);
  }
  for (const FileWarning& warning : check.warnings) {
    std::cout << "  注意：" << WarningText(warning) << '\n';
  }
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<CheckOptions>();
  CLI::App* command = app.add_subcommand(
      "check",
      "檢查資料檔：逐檔照匯入的方式讀取，列出各科考生人數與最高分，或無法匯入的位置與原因，"
      "以及檔案中匯入時不會說出來的問題（注意事項）");
  command->add_option("FILE", options->files, "要檢查的資料檔（可以多個）")->required();
  command->add_flag("--json", options->json, "每個檔案輸出一行 JSON");
  command->add_flag("--strict", options->strict, "有注意事項的檔案也算失敗（結束狀態 1）");
  command->callback([options, &status] {
    bool all_ok = true;
    for (const std::string& file : options->files) {
      const FileCheck check = CheckFile(file);
      all_ok = all_ok && !check.failure && !(options->strict && !check.warnings.empty());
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
