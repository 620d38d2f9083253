// tesselin-cli check FILE... [--json] [--strict]     ("-" reads standard input)
//
// Reads each distribution file exactly as the import reads each of its files
// and tells, per subject, how many examinees it counts and its top score, or
// where and why the file would not import; then what else the file holds that
// the import takes without a word (warnings). A regular file is read where it
// is; standard input, a pipe, /dev/stdin or <(…) is read once into memory, up
// to 64 MiB.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/io/inputs.h"
#include "cli/io/output_target.h"
#include "cli/io/standard_output.h"
#include "cli/text/diagnostics.h"
#include "cli/text/file_report.h"
#include "cli/text/json_output.h"
#include "core/file_warnings.h"
#include "core/score_tables.h"
#include "core/subjects.h"
#include "runtime/field_reader.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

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
  std::string input_error;  // an input read once that is far too long to be a file
};

// "-" names standard input.
constexpr std::string_view kStandardInput = "-";

// The most that check takes of an input that is read once (standard input,
// a pipe, a device): many times any distribution file, so that a stream
// that never ends cannot use up the memory.
constexpr std::size_t kMaxReadOnceBytes = 64 * 1024 * 1024;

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

// An input that can be read only once: whole, or its first `limit` bytes.
// nullopt, with `error` set, when it cannot be opened or read.
std::optional<std::string> ReadOnce(const std::string& file, std::size_t limit,
                                    std::error_code& error) {
  std::string text;
  const InputRead read =
      ReadInput(file, limit, [&text](std::string_view piece) { text.append(piece); });
  if (read.error) {
    error = read.error;
    return std::nullopt;
  }
  return text;
}

// Whether `file` names standard input or something that can be read only
// once (a pipe, /dev/stdin, <(…), a device): it is then read into memory
// once. A regular file, a folder and a name that is not there are not.
bool IsStream(const std::string& file) {
  if (file == kStandardInput) {
    return true;
  }
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(file), error);
  return !error && !std::filesystem::is_regular_file(status) &&
         !std::filesystem::is_directory(status);
}

// A reader of `file` from its start: the file itself, or the text of an input
// that is read once (`input`, filled by the first call). nullptr, with
// `error` set, when it cannot be opened.
std::unique_ptr<FieldReader> OpenForCheck(const std::string& file,
                                          std::optional<std::string>& input,
                                          std::error_code& error) {
  if (input) {
    return FieldReader::FromText(*input);
  }
  if (!IsStream(file)) {
    FieldReader::Opened opened = FieldReader::OpenSayingWhy(PathFromUtf8(file));
    error = opened.error;
    return std::move(opened.reader);
  }
  input = ReadOnce(file, kMaxReadOnceBytes + 1, error);
  return input ? FieldReader::FromText(*input) : nullptr;
}

FileCheck CheckFile(const std::string& file) {
  FileCheck check;
  // An input that is read once is kept, since the warnings read it again.
  std::optional<std::string> input;
  std::error_code error;
  const std::unique_ptr<FieldReader> reader = OpenForCheck(file, input, error);
  if (input && input->size() > kMaxReadOnceBytes) {
    check.input_error = (file == kStandardInput ? InputDisplayName(file) : std::string()) +
                        "超過 " + SizeText(kMaxReadOnceBytes) + "，不是資料檔";
    return check;
  }
  if (!reader) {
    ImportFailure failure;
    failure.kind = ImportErrorKind::kCannotOpen;
    failure.file_name = file;
    failure.error = error;
    check.failure = failure;
    return check;
  }
  check.failure = ReadDistributionFile(*reader, check.tables);
  if (check.failure) {
    check.failure->text = WithTabsNamed(check.failure->text);
  }
  // The warnings read the file again, from its start to its end.
  if (const std::unique_ptr<FieldReader> again = OpenForCheck(file, input, error)) {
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
  out["ok"] = !check.failure.has_value() && check.input_error.empty();
  if (!check.input_error.empty()) {
    out["error"] = check.input_error;
    out["field"] = nullptr;
    out["line"] = nullptr;
  } else if (check.failure) {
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
         {"message", FileWarningText(warning)},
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
  const std::string name = InputDisplayName(file);
  if (!check.input_error.empty()) {
    std::cout << name << "：無法匯入，" << check.input_error << '\n';
  } else if (check.failure) {
    std::cout << name << "：無法匯入，" << ImportFailureText(*check.failure) << '\n';
  } else {
    std::cout << name << "：可以匯入\n" << SubjectLines(check.tables);
  }
  for (const FileWarning& warning : check.warnings) {
    std::cout << "  注意：" << FileWarningText(warning) << '\n';
  }
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<CheckOptions>();
  CLI::App* command = app.add_subcommand(
      "check",
      "檢查資料檔：逐檔照匯入的方式讀取，列出各科考生人數與最高分，或無法匯入的位置與原因，"
      "以及檔案中匯入時不會說出來的問題（注意事項）");
  command->add_option("FILE", options->files, "要檢查的資料檔（可以多個；- 是標準輸入）")
      ->required();
  command->add_flag("--json", options->json, "每個檔案輸出一行 JSON");
  command->add_flag("--strict", options->strict, "有注意事項的檔案也算失敗（結束狀態 1）");
  command->callback([options, &status] {
    bool all_ok = true;
    for (const std::string& file : options->files) {
      const FileCheck check = CheckFile(file);
      all_ok = all_ok && !check.failure && check.input_error.empty() &&
               !(options->strict && !check.warnings.empty());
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
