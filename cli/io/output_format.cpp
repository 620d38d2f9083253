/*
 * Maps output formats to file extensions and back through one table, and settles which format a
 * command writes. ChooseFormat first takes a format from the output's name, then lets an explicit
 * option win, then falls back to the default, and last checks the named format against those the
 * command writes. A refusal comes back as text in `problem`, which callers test before they use
 * `format`.
 */
#include "cli/io/output_format.h"

#include <algorithm>
#include <array>
#include <utility>

#include "runtime/utf8.h"

namespace tesselin::cli {
namespace {

// Both lookups scan this table, so a new FileFormat needs a row here; without one FormatExtension
// returns an empty text and messages lose the extension.
constexpr std::array<std::pair<FileFormat, std::string_view>, 7> kExtensions = {{
    {FileFormat::kText, ".txt"},
    {FileFormat::kCsv, ".csv"},
    {FileFormat::kJson, ".json"},
    {FileFormat::kXlsx, ".xlsx"},
    {FileFormat::kPdf, ".pdf"},
    {FileFormat::kSvg, ".svg"},
    {FileFormat::kPng, ".png"},
}};

// "-o 結果.xlsx" as messages name it.
std::string OutputNamed(std::string_view output) {
  return "-o " + DisplayText(output);
}

// ".txt、.csv、.json 或 .pdf"
std::string ExtensionList(std::span<const FileFormat> formats) {
  std::string out;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) {
      // Of three formats, i = 1 gets "、" and i = 2, the last, gets " 或 "; a single format gets no
      // separator.
      out += i + 1 == formats.size() ? " 或 " : "、";
    }
    out += FormatExtension(formats[i]);
  }
  return out;
}

}  // namespace

std::optional<FileFormat> FormatOfOutputName(std::string_view name) {
  if (name.empty() || name == "-") {
    return std::nullopt;
  }
  const std::string extension = FileExtension(name);
  for (const auto& [format, known] : kExtensions) {
    // The table keeps the point and the comparison drops it: "csv" is matched with
    // ".csv".substr(1).
    if (!extension.empty() && extension == known.substr(1)) {
      return format;
    }
  }
  return std::nullopt;
}

std::string_view FormatExtension(FileFormat format) {
  for (const auto& [known, extension] : kExtensions) {
    if (known == format) {
      return extension;
    }
  }
  return {};
}

FormatChoice ChooseFormat(const FormatRequest& request) {
  FormatChoice choice;
  std::optional<FileFormat> named = FormatOfOutputName(request.output);
  if (named == FileFormat::kText) {
    named.reset();  // fits every text a command writes
  }
  if (request.asked) {
    choice.format = *request.asked;
    // With `--csv`, "a.json" is refused, while "a.txt" and "a" leave `named` empty and pass.
    if (named && *named != *request.asked) {
      choice.problem = std::string(request.asked_option) + " 與 " + OutputNamed(request.output) +
                       " 的副檔名不符：" + std::string(request.asked_option) + " 要寫 " +
                       std::string(FormatExtension(*request.asked)) + " 檔，檔名卻是 " +
                       std::string(FormatExtension(*named)) + " 檔；請讓兩者一致";
    }
    return choice;
  }
  if (!named) {
    choice.format = request.default_format;
    return choice;
  }
  if (std::find(request.writes.begin(), request.writes.end(), *named) == request.writes.end()) {
    choice.problem = std::string(request.command) + " 不寫 " +
                     std::string(FormatExtension(*named)) + " 檔（" + OutputNamed(request.output) +
                     "）：" + std::string(request.command) + " 可寫 " +
                     ExtensionList(request.writes);
    return choice;
  }
  choice.format = *named;
  return choice;
}

}  // namespace tesselin::cli
