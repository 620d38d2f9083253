/*
 * Gives CLI11's help and parse errors in Traditional Chinese. UseChineseHelp belongs before the
 * commands are added, as a new subcommand inherits the formatter, the help flag and the option
 * defaults of its parent; FinishChineseHelp belongs after, as it walks the finished tree to set
 * groups and attach examples. ChineseFormatter then lays out each page when help is asked for.
 * ParseErrorText stands apart from these: it tells errors by their class and takes the names and
 * values out of CLI11's English message.
 */
#include "cli/help/help_format.h"

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/help/app_outline.h"
#include "cli/help/option_values.h"

namespace tesselin::cli {
namespace {

constexpr std::string_view kOptionsGroup = "選項";
constexpr std::string_view kCommandsGroup = "命令";

// The columns `text` takes on a terminal: two for each character from
// U+1000 up (a lead byte of E1 or more: CJK and full-width forms among
// them), one for every other character.
std::size_t DisplayWidth(std::string_view text) {
  // "-o 範例" has nine bytes but takes seven columns: three for the ASCII characters and two for
  // each lead byte of 範 and 例, while their continuation bytes add nothing.
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) {
      continue;  // a continuation byte
    }
    width += byte >= 0xE1 ? 2 : 1;
  }
  return width;
}

// CLI11's formatter with its words in Traditional Chinese; the value an
// option takes as ValueName words it.
class ChineseFormatter : public CLI::Formatter {
 public:
  // These keys are the English words that CLI11 looks up through get_label; a key without an entry
  // comes back as it is. The column width is counted in terminal columns here.
  ChineseFormatter() {
    label("Usage", "用法");
    label("OPTIONS", "選項");
    label("SUBCOMMAND", "命令");
    label("SUBCOMMANDS", "命令");
    label("Positionals", "位置參數");
    label("Env", "環境變數");
    label("Needs", "需要");
    label("Excludes", "不可與");
    column_width(32);
  }

  std::string make_group(std::string group, bool is_positional,
                         std::vector<const CLI::Option*> options) const override {
    std::string out = "\n" + group + "：\n";
    for (const CLI::Option* option : options) {
      out += make_option(option, is_positional);
    }
    return out;
  }

  // One option: its names and value, padded to the column of the
  // descriptions by the width a terminal shows, then its description.
  std::string make_option(const CLI::Option* option, bool is_positional) const override {
    const std::string left =
        "  " + make_option_name(option, is_positional) + make_option_opts(option);
    const std::size_t width = DisplayWidth(left);
    std::string out = left;
    const std::string description = make_option_desc(option);
    if (!description.empty()) {
      // At column 32, a left part 20 wide gets 12 blanks. One that reaches the column sends the
      // description to the next line, at the same indent; this also keeps the unsigned subtraction
      // below from wrapping.
      if (width >= column_width_) {
        out += "\n" + std::string(column_width_, ' ');
      } else {
        out += std::string(column_width_ - width, ' ');
      }
      out += description;
    }
    return out + "\n";
  }

  std::string make_usage(const CLI::App* app, std::string name) const override {
    std::string out = get_label("Usage") + "：" + name;
    if (!app->get_options([](const CLI::Option* option) { return option->nonpositional(); })
             .empty()) {
      out += " [" + get_label("OPTIONS") + "]";
    }
    for (const CLI::Option* option :
         app->get_options([](const CLI::Option* option) { return option->get_positional(); })) {
      out += " " + make_option_usage(option);
    }
    // Commands leaves out subcommands without a name, which is how CLI11 holds option groups, so
    // these alone do not bring up the command placeholder.
    if (!Commands(*app).empty()) {
      out += " " + get_label("SUBCOMMAND");
    }
    return out + "\n";
  }

  std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode /*mode*/) const override {
    const std::vector<const CLI::App*> commands = Commands(*app);
    if (commands.empty()) {
      return {};
    }
    std::string out = std::string(kCommandsGroup) + "：\n";
    for (const CLI::App* command : commands) {
      // The padding counts bytes, which equal columns while command names are ASCII: "  check" is
      // 7 long and gets 25 blanks. A name that fills the column still gets one.
      const std::string left = "  " + command->get_name();
      out += left +
             std::string(column_width_ > left.size() ? column_width_ - left.size() : 1, ' ') +
             command->get_description() + "\n";
    }
    return out;
  }

  std::string make_description(const CLI::App* app) const override {
    const std::string description = app->get_description();
    return description.empty() ? std::string() : description + "\n";
  }

  std::string make_option_opts(const CLI::Option* option) const override {
    // A text set on the option replaces all that follows: value name, repeat dots, required mark
    // and the notes on other options.
    if (!option->get_option_text().empty()) {
      return " " + option->get_option_text();
    }
    std::string out;
    // A type size of zero marks a flag, which has no value to name.
    if (option->get_type_size() != 0) {
      if (const std::string value = ValueName(*option); !value.empty()) {
        out += " " + value;
      }
      // This is the count CLI11 uses for an option that takes values without limit.
      if (option->get_expected_max() == CLI::detail::expected_max_vector_size) {
        out += " ...";
      }
      if (option->get_required()) {
        out += kRequiredMark;
      }
    }
    // CLI11 records an exclusion on both options, so each one's line names the other. A need is
    // recorded only on the option that has it.
    if (!option->get_excludes().empty()) {
      out += "（" + get_label("Excludes");
      for (const CLI::Option* other : option->get_excludes()) {
        out += " " + other->get_name();
      }
      out += " 同用）";
    }
    if (!option->get_needs().empty()) {
      out += "（" + get_label("Needs");
      for (const CLI::Option* other : option->get_needs()) {
        out += " " + other->get_name();
      }
      out += "）";
    }
    return out;
  }
};

// The examples of each command, as a user types them on the bundled
// samples.
const std::map<std::string, std::vector<std::string>, std::less<>>& Examples() {
  // Static, so that the map is built once, on first use, and the returned reference stays valid.
  static const std::map<std::string, std::vector<std::string>, std::less<>> examples = {
      {"",
       {"tesselin-cli check \"114學年度原始成績(範例群).txt\"",
        "tesselin-cli convert --group 範例群 --last 114 --this 115 --scores 72,65,58,81,77",
        "tesselin-cli convert --help"}},
      {"check",
       {"tesselin-cli check \"114學年度原始成績(範例群).txt\" \"115學年度原始成績(範例群).txt\"",
        "tesselin-cli check --json \"115學年度原始成績(範例群).txt\""}},
      {"convert",
       {"tesselin-cli convert --group 範例群 --last 114 --this 115 --scores 72,65,58,81,77",
        "tesselin-cli convert --group 範例群 --last 114 --this 115 --scores 72,65,58,81,77 "
        "--top-this 97,100,100,95,98 --json"}},
      {"table",
       {"tesselin-cli table --group 範例群 --last 114 --this 115",
        "tesselin-cli table --group 範例群 --last 114 --this 115 --csv"}},
      {"batch", {"tesselin-cli batch --group 範例群 --last 114 --this 115 全班.csv -o 結果.csv"}},
      {"make", {"tesselin-cli make --group 商管群 --year 115 --data-dir . 成績人數表.csv"}},
      {"list", {"tesselin-cli list", "tesselin-cli list --data-dir . --json"}},
      {"plot",
       {"tesselin-cli plot --group 範例群 --last 114 --this 115 --scores 72,65,58,81,77 -o "
        "我的成績.svg"}},
  };
  return examples;
}

// Every app from `app` down, `app` first.
void Walk(CLI::App& app, std::vector<CLI::App*>& all) {
  all.push_back(&app);
  // The filter that accepts everything is needed: without a filter, CLI11 returns only the
  // subcommands already parsed, none of them before a command line is read.
  for (CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    Walk(*command, all);
  }
}

// What follows `prefix` in `text`, or nullopt when `text` does not start
// with it.
std::optional<std::string> AfterPrefix(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) {
    return std::nullopt;
  }
  return std::string(text.substr(prefix.size()));
}

// `text` split at the first `separator`: the part before and the part after;
// nullopt when `separator` is not in it.
std::optional<std::pair<std::string, std::string>> SplitAt(std::string_view text,
                                                           std::string_view separator) {
  // Only the first separator counts, so "a: b: c" split at ": " gives "a" and "b: c", and a value
  // that holds the separator stays whole.
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  return std::pair{std::string(text.substr(0, at)),
                   std::string(text.substr(at + separator.size()))};
}

// Whether `error` is of the kind `Kind`. CLI11 names some errors after the
// command that raised them, so the name alone does not tell the kind.
template <typename Kind>
bool IsKind(const CLI::ParseError& error) {
  return dynamic_cast<const Kind*>(&error) != nullptr;
}

}  // namespace

void UseChineseHelp(CLI::App& app) {
  app.formatter(std::make_shared<ChineseFormatter>());
  app.set_help_flag("-h,--help", "顯示這段說明後結束");
  // The defaults reach only options added later. Those already there, the help flag among them,
  // are regrouped by the loop below.
  app.option_defaults()->group(std::string(kOptionsGroup));
  app.group(std::string(kCommandsGroup));
  for (CLI::Option* option : app.get_options()) {
    option->group(std::string(kOptionsGroup));
  }
}

void FinishChineseHelp(CLI::App& app) {
  std::vector<CLI::App*> all;
  Walk(app, all);
  for (CLI::App* one : all) {
    for (CLI::Option* option : one->get_options()) {
      // An empty group marks a hidden option; giving it a group would make it appear in the help
      // and in the completion script.
      if (!option->get_group().empty()) {
        option->group(std::string(kOptionsGroup));
      }
    }
    if (one != &app) {
      one->group(std::string(kCommandsGroup));
    }
    const std::string examples = CommandExamples(one == &app ? "" : one->get_name());
    // A command without examples keeps the footer it has.
    if (!examples.empty()) {
      std::string footer = "範例：\n";
      for (std::size_t start = 0; start < examples.size();) {
        const std::size_t end = examples.find('\n', start);
        // On the last line end is npos, and end - start is then a count far past the text, which
        // substr cuts to what is left.
        footer += "  " + examples.substr(start, end - start) + "\n";
        start = end == std::string::npos ? examples.size() : end + 1;
      }
      if (one == &app) {
        footer += "\n每個命令的說明：tesselin-cli 命令 --help\n";
      }
      // Each line above ends with a line break; the last one is dropped so that the footer ends
      // with its text.
      footer.pop_back();
      one->footer(footer);
    }
  }
}

std::string CommandExamples(const std::string& name) {
  const auto found = Examples().find(name);
  // An unknown name gives empty text, which FinishChineseHelp takes as having no examples.
  if (found == Examples().end()) {
    return {};
  }
  std::string out;
  for (const std::string& line : found->second) {
    out += line + "\n";
  }
  if (!out.empty()) {
    out.pop_back();
  }
  return out;
}

std::string CommandChoiceText(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : Commands(app)) {
    names.push_back(command->get_name());
  }
  // The code below takes the last name out, so it needs at least one, and the "或" makes sense only
  // from two up. The names check, convert and table become "check、convert 或 table".
  if (names.size() < 2) {
    return Join(names, "");
  }
  const std::string last = names.back();
  names.pop_back();
  return Join(names, "、") + " 或 " + last;
}

std::string ParseErrorText(const CLI::App& app, const CLI::ParseError& error) {
  // Each class below has a general sentence to fall back on, so a message worded in another way
  // loses the detail but still tells the kind of error.
  const std::string_view message = error.what();
  if (IsKind<CLI::RequiredError>(error)) {
    // CLI11 raises the same class for a missing command and a missing option, so the wording has
    // to tell them apart.
    if (message.starts_with("A subcommand") || message.starts_with("Requires at least")) {
      return "需要一個命令：" + CommandChoiceText(app);
    }
    if (const auto split = SplitAt(message, " is required")) {
      // "--group is required" yields "--group", whose dash makes it an option; a name without one
      // is a positional argument.
      return (split->first.starts_with("-") ? "缺少必填的選項 " : "缺少必填的參數 ") + split->first;
    }
    return "缺少必填的選項";
  }
  if (IsKind<CLI::ExtrasError>(error)) {
    // Matches the singular and the plural form of the message, as both end in "expected: " before
    // the arguments.
    if (const auto split = SplitAt(message, " expected: ")) {
      return "無法辨識的參數：" + split->second;
    }
    return "有無法辨識的參數";
  }
  if (IsKind<CLI::ExcludesError>(error)) {
    if (const auto split = SplitAt(message, " excludes ")) {
      return split->first + " 與 " + split->second + " 不可同時使用";
    }
    return "有兩個選項不可同時使用";
  }
  if (IsKind<CLI::RequiresError>(error)) {
    if (const auto split = SplitAt(message, " requires ")) {
      return split->first + " 需要同時給 " + split->second;
    }
    return "有選項需要另一個選項";
  }
  if (IsKind<CLI::ValidationError>(error)) {
    if (const auto split = SplitAt(message, ": ")) {
      return split->first + "：" + split->second;
    }
    return "選項的值不對";
  }
  if (IsKind<CLI::ConversionError>(error)) {
    if (const auto rest = AfterPrefix(message, "Could not convert: ")) {
      // "Could not convert: --last = x" leaves "--last" and "x". Splitting at the first " = "
      // keeps a value that holds another one whole.
      if (const auto split = SplitAt(*rest, " = ")) {
        return split->first + " 的值「" + split->second + "」不對";
      }
    }
    // This message has no prefix, so it gets past the test above; the part before the colon is the
    // flag's name.
    if (const auto split = SplitAt(message, ": too many inputs for a flag")) {
      return split->first + " 不接受值";
    }
    return "選項的值不對";
  }
  if (IsKind<CLI::ArgumentMismatch>(error)) {
    if (const auto split = SplitAt(message, ": ")) {
      // The name stands before the colon, and the rest tells whether values are missing or too
      // many; any other wording is reported as a wrong count.
      if (split->second.find("missing") != std::string::npos) {
        return split->first + " 後面少了值";
      }
      if (split->second.starts_with("At Most")) {
        return split->first + " 只能給一次";
      }
      return split->first + " 的值的個數不對";
    }
    return "選項的值的個數不對";
  }
  // Error classes not handled above end here, with no English text passed on to the user.
  return "命令列無法解讀";
}

}  // namespace tesselin::cli
