#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tesselin::cli {

// The kinds of file the commands write, each known by its extension.
enum class FileFormat { kText, kCsv, kJson, kXlsx, kPdf, kSvg, kPng };

// The format the extension of an output's name (UTF-8) names, in any case:
// .txt, .csv, .json, .xlsx, .pdf, .svg or .png. Returns nullopt for a name
// without an extension, for "-" and for any other extension.
[[nodiscard]] std::optional<FileFormat> FormatOfOutputName(std::string_view name);

// The extension of `format`, with its point: ".txt", ".csv", ….
[[nodiscard]] std::string_view FormatExtension(FileFormat format);

// What a command writes, and the format it is asked for.
struct FormatRequest {
  std::string_view command;            // "table", in messages
  std::string_view output;             // -o as given (empty or "-": standard output)
  std::span<const FileFormat> writes;  // the formats the command writes
  FileFormat default_format;           // without an option or a telling extension
  std::optional<FileFormat> asked;     // the format an option asks for
  std::string_view asked_option;       // that option as given ("--csv"), in messages
};

// The format a command writes, or why it refuses to write (`problem`, set
// for exit status 2). An option decides the format; its contradiction by an
// extension that names another format is refused. Without an option, the
// extension of -o decides; a known extension of a format the command does
// not write is refused. A name with no extension, or an unknown one, or .txt
// (which fits every text a command writes), gives the option's format or
// the default.
struct FormatChoice {
  FileFormat format = FileFormat::kText;
  std::string problem;
};
[[nodiscard]] FormatChoice ChooseFormat(const FormatRequest& request);

}  // namespace tesselin::cli
