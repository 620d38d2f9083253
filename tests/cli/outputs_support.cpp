/*
 * Gives CLI tests the means to run tesselin-cli and outside programs, and to turn what they write
 * into values that can be compared. External tools follow one path: FindTool finds the program,
 * PathForTool puts file names in the form it reads, and RunTool starts it; the Python, PDF and
 * LibreOffice helpers build on these three. On Windows builds the same path leads through Wine to
 * the Linux side, so a tool name has to come from FindTool in its drive Z: form. Many checks here
 * are non-fatal gtest expectations: the test is marked failed but the helper still returns, often
 * with an empty or null value the caller has to expect.
 */
#include "tests/cli/outputs_support.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "runtime/paths.h"

namespace tesselin::testing {

std::string CliBinary() {
  return TESSELIN_CLI_BINARY;
}
std::string SampleDir() {
  return TESSELIN_SAMPLE_DIR;
}

std::vector<std::string> SplitLines(const std::string& text, std::string_view line_end) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // Stopping at the end of the text is what drops an empty last line, while empty lines in between
  // are kept: "a\n\nb\n" has 5 characters, gives "a", "" and "b" from positions 0, 2 and 3, and
  // ends with at = 5. Empty text gives no lines.
  while (at < text.size()) {
    const std::size_t end = text.find(line_end, at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + line_end.size();
  }
  return lines;
}

std::vector<std::string> CsvOutputLines(const std::string& text, bool bom) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  std::string_view body = text;
  // This works both ways: a mark that is there when bom is false fails the test too. The mark is
  // then stripped by what the text holds, not by what was expected, so the lines come out the same
  // either way.
  EXPECT_EQ(body.starts_with(kBom), bom) << "byte-order mark";
  if (body.starts_with(kBom)) {
    body.remove_prefix(kBom.size());
  }
  std::size_t line_feeds = 0;
  std::size_t crlfs = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\n') {
      ++line_feeds;
      // "a\r\nb\n" counts 2 line feeds but 1 CRLF, so the comparison below fails. The test on i
      // keeps a line feed at the very start from reading before the body.
      crlfs += i > 0 && body[i - 1] == '\r' ? 1 : 0;
    }
  }
  EXPECT_EQ(crlfs, line_feeds) << "every line ends in CRLF";
  // An unfinished last line has no line feed, so the two counts would still agree; this check
  // catches it. An empty body is accepted.
  EXPECT_TRUE(body.empty() || body.ends_with("\r\n")) << "the last line ends in CRLF";
  return SplitLines(std::string(body), "\r\n");
}

std::string AsCsvOutput(const std::string& text) {
  std::string out = "\xEF\xBB\xBF";
  for (const char c : text) {
    if (c == '\n') {
      // The input must use bare "\n": a "\r\n" in it would come out as "\r\r\n".
      out += '\r';
    }
    out += c;
  }
  return out;
}

std::vector<std::string> SplitCommas(const std::string& line) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  // Unlike SplitLines, this keeps an empty last piece, so column positions hold: "a,,b," gives
  // "a", "", "b" and "". An empty line gives one empty piece, as substr accepts a start equal to
  // the size.
  for (;;) {
    const std::size_t comma = line.find(',', at);
    pieces.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) {
      return pieces;
    }
    at = comma + 1;
  }
}

nlohmann::json ConvertJson(const std::vector<std::string>& group_args,
                           const std::vector<std::string>& scores) {
  std::string joined;
  for (const std::string& score : scores) {
    joined += (joined.empty() ? "" : ",") + score;
  }
  std::vector<std::string> args = {"convert"};
  args.insert(args.end(), group_args.begin(), group_args.end());
  args.push_back("--scores=" + joined);
  args.push_back("--json");
  const ProcessResult result = RunCli(args);
  EXPECT_EQ(result.exit_code, 0) << joined << ": " << result.err;
  // The expectation above does not stop the function, so this return keeps the output of a failed
  // run away from parse, which throws on text that is not JSON.
  if (result.exit_code != 0) {
    return nlohmann::json();
  }
  return nlohmann::json::parse(result.out);
}

std::string FindTool(const std::vector<std::string>& candidates) {
#ifdef _WIN32
  // The Windows build's tests run under Wine, where a Windows program starts
  // the Linux side's programs by their paths on drive Z:, Wine's view of the
  // Linux root.
  for (const std::string& candidate : candidates) {
    // RunTool cuts the two characters "Z:" off again to get the Linux path, so the prefix has to
    // keep that length.
    const std::vector<std::string> paths =
        candidate.starts_with('/')
            ? std::vector<std::string>{"Z:" + candidate}
            : std::vector<std::string>{"Z:/usr/bin/" + candidate, "Z:/bin/" + candidate};
    for (const std::string& path : paths) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(path, ec)) {
        return path;
      }
    }
  }
  return "";
#else
  for (const std::string& candidate : candidates) {
    // A candidate with a slash is never looked up on PATH; if it cannot be executed, the search
    // goes on with the next candidate.
    if (candidate.find('/') != std::string::npos) {
      if (access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
      continue;
    }
    const char* path = std::getenv("PATH");
    const std::string folders = path == nullptr ? "/usr/bin:/bin" : path;
    std::size_t at = 0;
    // The "<=" lets an empty last entry count: for "/bin:" the second round starts at 5, the size,
    // and yields an empty folder. With no colon left, std::min makes colon the size, so at becomes
    // size + 1 and the loop ends.
    while (at <= folders.size()) {
      const std::size_t colon = std::min(folders.find(':', at), folders.size());
      const std::string folder = folders.substr(at, colon - at);
      // An empty entry in PATH stands for the current folder, by POSIX convention. A PATH that is
      // set but empty therefore searches just ".".
      const std::string full = (folder.empty() ? "." : folder) + "/" + candidate;
      if (access(full.c_str(), X_OK) == 0) {
        return full;
      }
      at = colon + 1;
    }
  }
  return "";
#endif
}

std::string PathForTool(const std::filesystem::path& file) {
#ifdef _WIN32
  // Wine's own function gives the Unix path of a Windows path.
  using UnixFileName = char*(__cdecl*)(const wchar_t*);
  // The function is looked up at run time because Windows itself does not export it; linking to it
  // directly would tie the test binary to Wine. When it is absent, the Windows path is returned as
  // it is.
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const auto unix_file_name = kernel == nullptr
                                  ? nullptr
                                  : reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
                                        GetProcAddress(kernel, "wine_get_unix_file_name")));
  std::error_code ec;
  // The path must be absolute because RunTool's script changes to its scratch folder before it
  // starts the tool, where a relative path would point elsewhere.
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  char* name = unix_file_name != nullptr && !ec ? unix_file_name(absolute.c_str()) : nullptr;
  if (name == nullptr) {
    return file.string();
  }
  std::string unix_path(name);
  // The buffer comes from the process heap and belongs to the caller, so it is freed here, after
  // its text has been copied into unix_path.
  HeapFree(GetProcessHeap(), 0, name);
  return unix_path;
#else
  return file.string();
#endif
}

ProcessResult RunTool(const std::string& tool, const std::vector<std::string>& args) {
#ifdef _WIN32
  // Wine starts a Linux program without a process handle to wait on and
  // without the pipes it was given: the program runs under the Linux shell,
  // which leaves its output and, last, its exit status in files of a scratch
  // folder.
  const ScratchFolder scratch("tesselin-tool");
  const auto quoted = [](const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
      // Within single quotes a shell takes everything literally except the quote itself, so each
      // one closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
      out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
  };
  const std::string folder = PathForTool(scratch.Path());
  std::string script = "cd " + quoted(folder) + " && " + quoted(tool.substr(2));
  for (const std::string& arg : args) {
    script += " " + quoted(arg);
  }
  // The status is recorded after ";", so a failing tool reports its code too. Writing to
  // status.part and renaming it means that once "status" exists, it is complete and so are out and
  // err; the wait below relies on this.
  script += " </dev/null >out 2>err; echo $? >status.part && mv status.part status";
  ProcessResult result;
  const ProcessResult started = RunProcess("Z:/bin/sh", {"-c", script});
  const std::filesystem::path status = scratch.Path() / "status";
  // Polls every 20 ms, for up to 6000 sleeps or about 120 seconds, since there is no process
  // handle to wait on.
  for (int waited = 0; !std::filesystem::exists(status) && waited < 120000; waited += 20) {
    Sleep(20);
  }
  if (!std::filesystem::exists(status)) {
    result.err = "the Linux side never ran " + tool + " " + started.err;
    return result;
  }
  result.out = ReadBytes(scratch.Path() / "out");
  result.err = ReadBytes(scratch.Path() / "err");
  // atoi stops at the line feed that echo puts after the number.
  result.exit_code = std::atoi(ReadBytes(status).c_str());
  return result;
#else
  return RunProcess(tool, args);
#endif
}

std::string PythonWithOpenpyxl() {
  // Python exits with a non-zero status when the import fails, so the exit code alone tells
  // whether the module is there. Both candidates are worked out before the loop starts, and
  // FindTool's may be empty.
  for (const std::string& candidate : {std::string("/usr/bin/python3"), FindTool({"python3"})}) {
    if (!candidate.empty() && RunTool(candidate, {"-c", "import openpyxl"}).exit_code == 0) {
      return candidate;
    }
  }
  return "";
}

nlohmann::json ReadBack(const std::string& python, const std::string& kind,
                        const std::filesystem::path& file) {
  const ProcessResult result =
      RunTool(python, {TESSELIN_READ_BACK_SCRIPT, kind, PathForTool(file)});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  if (result.exit_code != 0) {
    return nlohmann::json();
  }
  return nlohmann::json::parse(result.out);
}

std::string WithoutSpaces(std::string_view text) {
  constexpr std::string_view kIdeographicSpace = "\u3000";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // U+3000 takes several bytes in UTF-8, so it is matched whole before the byte-wise test. The
    // blanks tested below are ASCII and never equal a byte inside a multi-byte character, so
    // Chinese text stays intact.
    if (text.substr(i).starts_with(kIdeographicSpace)) {
      i += kIdeographicSpace.size();
      continue;
    }
    const char c = text[i++];
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') {
      out.push_back(c);
    }
  }
  return out;
}

PdfFacts PdfInfo(const std::string& pdfinfo, const std::filesystem::path& file) {
  PdfFacts facts;
  const ProcessResult result = RunTool(pdfinfo, {PathForTool(file)});
  // No expectation fails here: an unreadable file shows up as empty facts, which the caller has to
  // check.
  if (result.exit_code != 0) {
    return facts;
  }
  for (const std::string& line : SplitLines(result.out)) {
    // Splitting at the first colon keeps any later ones in the value. The blanks that align
    // pdfinfo's columns are skipped, so "Pages:   1" gives "1".
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
      continue;
    }
    const std::string key = line.substr(0, colon);
    const std::size_t value = line.find_first_not_of(' ', colon + 1);
    const std::string text = value == std::string::npos ? "" : line.substr(value);
    if (key == "Pages") {
      facts.pages = text;
    } else if (key == "Page size") {
      facts.page_size = text;
    }
  }
  return facts;
}

std::string PdfPageText(const std::string& pdftotext, const std::filesystem::path& file, int page,
                        bool layout) {
  // The same number as first and last page limits the output to that page; the final "-" sends it
  // to standard output, where RunTool collects it.
  std::vector<std::string> args = {"-f", std::to_string(page), "-l", std::to_string(page)};
  if (layout) {
    args.emplace_back("-layout");
  }
  args.push_back(PathForTool(file));
  args.emplace_back("-");
  const ProcessResult result = RunTool(pdftotext, args);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return result.out;
}

namespace {

// The value of attribute `name` in the tag `tag`, as a number.
double Attribute(const std::string& tag, const std::string& name) {
  const std::string key = name + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << name << " in " << tag;
    return 0;
  }
  // strtod stops at the closing quote, so width="595.276" gives 595.276 without cutting the value
  // out first.
  return std::strtod(tag.c_str() + at + key.size(), nullptr);
}

// XML text with its five entities decoded.
std::string XmlText(std::string_view text) {
  std::string out;
  // One pass, and decoded characters are not read again: "&amp;lt;" becomes "&lt;", not "<". After
  // a match i moves on by the entity's length less one, because the loop adds the last step.
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool decoded = false;
    for (const auto& [entity, c] :
         {std::pair{"&amp;", '&'}, std::pair{"&lt;", '<'}, std::pair{"&gt;", '>'},
          std::pair{"&quot;", '"'}, std::pair{"&apos;", '\''}}) {
      if (text.substr(i).starts_with(entity)) {
        out.push_back(c);
        i += std::string_view(entity).size() - 1;
        decoded = true;
        break;
      }
    }
    if (!decoded) {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

PdfWords PdfPageWords(const std::string& pdftotext, const std::filesystem::path& file, int page) {
  const ProcessResult result = RunTool(
      pdftotext,
      {"-f", std::to_string(page), "-l", std::to_string(page), "-bbox", PathForTool(file), "-"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  PdfWords words;
  const std::size_t page_tag = result.out.find("<page ");
  if (page_tag == std::string::npos) {
    ADD_FAILURE() << "no page in pdftotext's output";
    return words;
  }
  const std::string page_attributes =
      result.out.substr(page_tag, result.out.find('>', page_tag) - page_tag);
  words.width = Attribute(page_attributes, "width");
  words.height = Attribute(page_attributes, "height");
  for (std::size_t at = result.out.find("<word ", page_tag); at != std::string::npos;
       at = result.out.find("<word ", at + 1)) {
    // A literal ">" in the word's text would be escaped, so the first one after the tag's start
    // ends the tag. text_start is just past it, which makes it both the end of the tag and the
    // start of the text.
    const std::size_t text_start = result.out.find('>', at) + 1;
    const std::size_t text_end = result.out.find("</word>", text_start);
    const std::string tag = result.out.substr(at, text_start - at);
    // The values fill PdfWord in the order of its fields: text, left, top, right, bottom. As the
    // last four are all doubles, a changed order would still compile and mix up the box.
    words.words.push_back(
        {XmlText(std::string_view(result.out).substr(text_start, text_end - text_start)),
         Attribute(tag, "xMin"), Attribute(tag, "yMin"), Attribute(tag, "xMax"),
         Attribute(tag, "yMax")});
  }
  return words;
}

void ExpectWordsInside(const PdfWords& page, double margin, const std::string& label) {
  // Without this, a page with no words would pass, as the loop below would check nothing.
  EXPECT_FALSE(page.words.empty()) << label;
  for (const PdfWord& word : page.words) {
    // Touching the margin is allowed: on a page 595.276 points wide with a margin of 18, a word
    // may reach from 18 to 577.276.
    EXPECT_TRUE(word.left >= margin && word.right <= page.width - margin && word.top >= margin &&
                word.bottom <= page.height - margin)
        << label << ": 「" << word.text << "」 at " << word.left << ", " << word.top << " to "
        << word.right << ", " << word.bottom << " on a page of " << page.width << " × "
        << page.height;
  }
}

void CopySamplesAs(const std::string& group, const std::filesystem::path& folder) {
  for (const std::string year : {"114", "115"}) {
    // Overwriting lets a test use the same group and folder more than once, as a table of cases
    // with a repeated group does; copy_file would otherwise report an error for the existing file.
    std::filesystem::copy_file(
        std::filesystem::path(SampleDir()) / PathFromUtf8(year + "學年度原始成績(範例群).txt"),
        folder / PathFromUtf8(year + "學年度原始成績(" + group + ").txt"),
        std::filesystem::copy_options::overwrite_existing);
  }
}

std::string LibreOffice() {
  return FindTool({"soffice", "libreoffice"});
}

std::filesystem::path OpenInLibreOffice(const std::string& soffice,
                                        const std::filesystem::path& csv,
                                        const std::string& charset,
                                        const std::filesystem::path& folder) {
  // Separator, quote, character set, first line, column formats, language
  // (1028: Chinese, Taiwan), quoted fields as text, detect special numbers,
  // three options of saving, trim blanks, sheet, evaluate formulas.
  const std::string options =
      "CSV:44,34," + charset + ",1,,1028,false,true,false,false,false,-1,true";
  // A separate profile keeps this run apart from a LibreOffice already open for the user, which
  // would otherwise hold the profile's lock or take over the command.
  const std::filesystem::path profile = folder / "profile";
  const ProcessResult result =
      RunTool(soffice, {"-env:UserInstallation=file://" + PathForTool(profile), "--headless",
                        "--infilter=" + options, "--convert-to", "xlsx", "--outdir",
                        PathForTool(folder), PathForTool(csv)});
  // LibreOffice names the result after the input: for "out.csv" the workbook is "out.xlsx" in
  // folder.
  std::filesystem::path book = folder / csv.filename();
  book.replace_extension(".xlsx");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(std::filesystem::exists(book)) << result.out << result.err;
  // The exit status alone does not prove that a workbook was written, so the file has to exist as
  // well before its path is returned.
  if (result.exit_code != 0 || !std::filesystem::exists(book)) {
    return {};
  }
  return book;
}

}  // namespace tesselin::testing
