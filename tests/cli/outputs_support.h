#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/cli_runner.h"
#include "tests/support/encodings.h"
#include "tests/support/exact_text.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_folder.h"

namespace tesselin::testing {

// The tesselin-cli binary under test and the folder of the sample files.
std::string CliBinary();
std::string SampleDir();

// The lines of `text`, split at `line_end`; a last line end gives no empty
// last line.
std::vector<std::string> SplitLines(const std::string& text, std::string_view line_end = "\n");
// The lines of batch's CSV output, without their line ends and without the
// byte-order mark. Fails the test unless the output starts with a UTF-8
// byte-order mark (when `bom`, as every UTF-8 output does unless --no-bom)
// and every line ends in CRLF.
std::vector<std::string> CsvOutputLines(const std::string& text, bool bom = true);

// `text` with a UTF-8 byte-order mark before it and every "\n" made "\r\n":
// the form batch writes lines given here with "\n".
std::string AsCsvOutput(const std::string& text);

// The comma-separated pieces of one line, unquoted CSV only.
std::vector<std::string> SplitCommas(const std::string& line);

// `tesselin-cli convert --json` for one group, two years and five score texts
// (joined by commas); fails the test when it does not exit 0.
nlohmann::json ConvertJson(const std::vector<std::string>& group_args,
                           const std::vector<std::string>& scores);

// The first of `candidates` that is an executable file: a path with a '/'
// as it is, a bare name looked up on PATH. Empty when none is. Under Wine
// (the Windows build's tests), the Linux side's program of that path, or of
// that name in /usr/bin or /bin, through drive Z:.
std::string FindTool(const std::vector<std::string>& candidates);

// Runs a program found by FindTool with `args`, as RunProcess does; under
// Wine, on the Linux side, through files in a scratch folder.
ProcessResult RunTool(const std::string& tool, const std::vector<std::string>& args);

// The path of `file` as a program found by FindTool reads it: the Unix path
// Wine gives for it under Wine, else `file` as it is.
std::string PathForTool(const std::filesystem::path& file);

// A Python 3 that has openpyxl, or empty when none has: Debian's
// /usr/bin/python3 first, then python3 on PATH.
std::string PythonWithOpenpyxl();

// tests/cli/read_back.py's JSON for `kind` ("svg" or "xlsx") of `file`,
// run with `python`; fails the test and returns null when it fails.
nlohmann::json ReadBack(const std::string& python, const std::string& kind,
                        const std::filesystem::path& file);

// `text` without any white space (blanks, line ends, U+3000), for finding a
// text in what a PDF-to-text tool gives, which breaks lines where it likes.
std::string WithoutSpaces(std::string_view text);

// pdfinfo's "Pages:" and "Page size:" values of `file`; empty texts when
// pdfinfo cannot read it.
struct PdfFacts {
  std::string pages;
  std::string page_size;
};
PdfFacts PdfInfo(const std::string& pdfinfo, const std::filesystem::path& file);

// The text of page `page` (from 1) of `file`, by pdftotext, in reading order
// or, with `layout`, in the page's columns.
std::string PdfPageText(const std::string& pdftotext, const std::filesystem::path& file, int page,
                        bool layout = false);

// One word of a PDF page as pdftotext -bbox finds it: its text and its box in
// points from the page's top left corner. pdftotext leaves out what lies
// off the page.
struct PdfWord {
  std::string text;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};
// The size of page `page` of `file` in points and its words, in reading
// order.
struct PdfWords {
  double width = 0;
  double height = 0;
  std::vector<PdfWord> words;
};
PdfWords PdfPageWords(const std::string& pdftotext, const std::filesystem::path& file, int page);
// Fails the test for every word of `page` that comes nearer than `margin`
// points to an edge of the page; `label` names the page in the messages.
void ExpectWordsInside(const PdfWords& page, double margin, const std::string& label);

// Copies the sample data files (範例群, 114 and 115) into `folder` as the
// files of `group`.
void CopySamplesAs(const std::string& group, const std::filesystem::path& folder);

// LibreOffice Calc's program (soffice), or empty when it is not installed.
std::string LibreOffice();
// Opens the CSV file `csv` in LibreOffice Calc as a user would open it (the
// fields separated by commas, quoted with ", in `charset`: "76" for UTF-8,
// "63" for Big5 as Windows has it; formulas evaluated, special numbers
// detected, Traditional Chinese as the language) and saves it as a workbook
// in `folder`, with a profile of its own there. Returns the workbook's path,
// empty (and fails the test) when LibreOffice failed.
std::filesystem::path OpenInLibreOffice(const std::string& soffice,
                                        const std::filesystem::path& csv,
                                        const std::string& charset,
                                        const std::filesystem::path& folder);

}  // namespace tesselin::testing
