#include "cli/help/manual.h"

#include <string_view>
#include <utility>
#include <vector>

#include "cli/help/app_outline.h"
#include "cli/help/help_format.h"
#include "cli/help/option_values.h"

namespace tesselin::cli {
namespace {

// `text` made safe for man(7): backslashes and minus signs escaped, a line
// that would start with a control character guarded, and a break point
// (\:) after each full-width comma, enumeration comma, full stop, semicolon,
// colon and closing parenthesis, since groff finds no blank to break a line
// of Chinese at.
std::string Roff(std::string_view text) {
  static constexpr std::string_view kBreakAfter[] = {"，", "、", "。", "；", "：", "）"};
  std::string out;
  bool line_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (line_start && (c == '.' || c == '\'')) {
      out += "\\&";
    }
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out.push_back(c);
    }
    line_start = c == '\n';
    for (const std::string_view mark : kBreakAfter) {
      if (i + 1 >= mark.size() && text.substr(i + 1 - mark.size(), mark.size()) == mark) {
        out += "\\:";
      }
    }
  }
  return out;
}

// One option of a man page: its names (and value) in bold, its description
// below.
std::string ManOption(const CLI::Option& option) {
  std::string out = ".TP\n";
  if (option.get_positional()) {
    out += "\\fI" + Roff(option.get_name()) + "\\fR";
  } else {
    std::vector<std::string> names;
    for (const std::string& name : OptionNames(option)) {
      names.push_back("\\fB" + Roff(name) + "\\fR");
    }
    out += Join(names, ", ");
    if (option.get_expected_max() != 0) {
      out += " \\fI" + Roff(ValueName(option)) + "\\fR";
    }
  }
  out += "\n" + Roff(option.get_description());
  if (option.get_required()) {
    out += kRequiredMark;
  }
  return out + "\n";
}

// The examples of one command as an indented block.
std::string ManExamples(const std::string& command) {
  const std::string examples = CommandExamples(command);
  if (examples.empty()) {
    return {};
  }
  return ".PP\n範例：\n.RS\n.nf\n" + Roff(examples) + "\n.fi\n.RE\n";
}

}  // namespace

std::string ManPage(const CLI::App& app, const std::string& version) {
  std::string out = ".TH TESSELIN\\-CLI 1 \"\" \"tesselin " + Roff(version) + "\" \"使用者命令\"\n";
  // Chinese text has no blanks to stretch, and paths must not be hyphenated:
  // lines are left-aligned, words never broken.
  out += ".ad l\n.nh\n";
  out += ".SH 名稱\ntesselin\\-cli \\- " + Roff(app.get_description()) + "\n";
  out += ".SH 用法\n";
  for (const CLI::App* command : Commands(app)) {
    out += ".B tesselin\\-cli " + Roff(command->get_name()) + "\n[\\fI選項\\fR]";
    for (const CLI::Option* option : VisibleOptions(*command)) {
      if (option->get_positional()) {
        out += " \\fI" + Roff(option->get_name()) + "\\fR";
        if (option->get_expected_max() > 1) {
          out += "...";
        }
      }
    }
    out += "\n.br\n";
  }
  out += ".B tesselin\\-cli \\-\\-version\n";
  out += ".SH 說明\n";
  out +=
      "每個命令換算或檢查一個學群兩個年度的資料檔，\\:檔名是"
      "「<學年度>學年度原始成績(<學群>).txt」。\\:"
      "沒有 \\-\\-data\\-dir 時，\\:每個資料檔依序在這些資料夾裡找，\\:用第一個找到的：\n"
      ".IP 1. 4\n本程式所在的資料夾（可攜式資料夾就放這裡）；\n"
      ".IP 2. 4\n使用者的資料夾：\\fI$XDG_DATA_HOME/tesselin\\fR，沒有設定 XDG_DATA_HOME 時是"
      "\\fI~/.local/share/tesselin\\fR；\n"
      ".IP 3. 4\n安裝的範例資料夾：本程式所在資料夾旁的 \\fI../share/tesselin/samples\\fR。\n"
      ".PP\n"
      "加上 \\fB\\-\\-json\\fR 時，錯誤也以一個 JSON 物件 "
      "{\"ok\":false,\"error\":\"…\"} 印在標準輸出，結束狀態不變。\n";
  out += ".SH 選項\n";
  for (const CLI::Option* option : VisibleOptions(app)) {
    out += ManOption(*option);
  }
  out += ".SH 命令\n";
  for (const CLI::App* command : Commands(app)) {
    out += ".SS " + Roff(command->get_name()) + "\n" + Roff(command->get_description()) + "\n";
    for (const CLI::Option* option : VisibleOptions(*command)) {
      out += ManOption(*option);
    }
    out += ManExamples(command->get_name());
  }
  out += ".SH 結束狀態\n";
  const std::pair<const char*, const char*> statuses[] = {
      {"0", "全部做完並寫好。"},
      {"1",
       "失敗：資料檔無法匯入（訊息在「請輸入正確學群及年度：」之後說明原因）、成績超出範圍、"
       "有一列無法換算、輸入檔無法讀取或沒有考生，或輸出無法寫入（標準輸出也算；"
       "使用者不能寫入的檔案、超過檔案大小的上限也算）；"
       "輸出的管線在寫完之前被關閉時也是 1，但不印訊息。"},
      {"2",
       "命令列有誤：無法辨識的選項、少了參數、輸出檔與輸入檔是同一個檔案，"
       "或要把 PNG、PDF 或活頁簿寫到終端機上。"},
      {"128+N",
       "被訊號 N 結束（SIGINT、SIGTERM、SIGHUP：先刪除暫存檔）。"
       "SIGPIPE 和 SIGXFSZ 不會結束本程式。"},
  };
  for (const auto& [status, meaning] : statuses) {
    out += ".TP\n" + std::string(status) + "\n" + Roff(meaning) + "\n";
  }
  out += ".SH 範例\n.nf\n" + Roff(CommandExamples("")) + "\n.fi\n";
  return out;
}

}  // namespace tesselin::cli
