/*
 * Builds the bash completion script as one string, from the commands and options of a CLI11 app.
 * The script has three parts that share shell variables: a loop that finds the command among the
 * earlier words, a case statement that sets the lists for that command, and the code that chooses
 * what to offer. They must stay in this order, as each part reads what the one before it has set.
 */
#include "cli/help/completion.h"

#include <string_view>
#include <vector>

#include "cli/help/app_outline.h"
#include "cli/help/option_values.h"

namespace tesselin::cli {
namespace {

// The script's start: the function finds the command among the words
// before the one completed (`command`, empty before one is given).
std::string FindCommand(const std::vector<std::string>& names) {
  // The names joined by "|" form one case pattern, such as check|convert. The break keeps the
  // first match, so a later argument that equals a command name does not replace the command.
  return "# bash completion of tesselin-cli, made by tesselin-cli --generate-completion bash\n"
         "_tesselin_cli() {\n"
         "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
         "  local command=\"\" i\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    case \"${COMP_WORDS[i]}\" in\n"
         "      " +
         Join(names, "|") +
         ") command=\"${COMP_WORDS[i]}\"; break ;;\n"
         "    esac\n"
         "  done\n";
}

// The case of one command (`label`; the tool itself with `top`): its
// options, those that take a folder, a file or another value, and whether
// it takes positional arguments (the tool itself takes none).
std::string CommandCase(const std::string& label, const CLI::App& command, bool top) {
  std::vector<std::string> options;
  std::vector<std::string> folders;
  std::vector<std::string> files;
  std::vector<std::string> values;
  bool positionals = false;
  for (const CLI::Option* option : VisibleOptions(command)) {
    if (option->get_positional()) {
      positionals = true;
      continue;
    }
    const std::vector<std::string> option_names = OptionNames(*option);
    options.insert(options.end(), option_names.begin(), option_names.end());
    // A flag takes no value, so it goes into options alone and the word after it is completed as
    // usual.
    if (option->get_expected_max() == 0) {
      continue;
    }
    // The option goes into just one of the three lists, under each of its names, as the user may
    // type the short or the long one.
    std::vector<std::string>* kind = &values;
    switch (KindOfValue(*option)) {
      case ValueKind::kFolder:
        kind = &folders;
        break;
      case ValueKind::kFile:
        kind = &files;
        break;
      case ValueKind::kOther:
        break;
    }
    kind->insert(kind->end(), option_names.begin(), option_names.end());
  }
  // Three of the lists get a blank at both ends, because Offer looks for the previous word with
  // blanks around it: in " -o --output " the word --out finds nothing. options needs none, as
  // compgen -W splits it into words.
  return "    " + label + ")\n" + "      options=\"" + Join(options, " ") + "\"\n" +
         "      folders=\" " + Join(folders, " ") + " \"\n" + "      files=\" " + Join(files, " ") +
         " \"\n" + "      values=\" " + Join(values, " ") + " \"\n" +
         "      positionals=" + (positionals && !top ? "1" : "0") + "\n" + "      ;;\n";
}

// The script's end: what is offered for the word completed, from the case
// of its command.
std::string Offer(const std::vector<std::string>& names) {
  // The previous word is tested first, so that a value is completed as a value even where an
  // option or command could stand. For a value of another kind COMPREPLY stays empty. mapfile
  // takes one result per line, which keeps file names with blanks whole.
  return "  COMPREPLY=()\n"
         "  if [[ \"$folders\" == *\" $prev \"* ]]; then\n"
         "    compopt -o filenames 2>/dev/null\n"
         "    mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n"
         "    return 0\n"
         "  fi\n"
         "  if [[ \"$files\" == *\" $prev \"* ]]; then\n"
         "    compopt -o filenames 2>/dev/null\n"
         "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
         "    return 0\n"
         "  fi\n"
         "  if [[ \"$values\" == *\" $prev \"* ]]; then\n"
         "    return 0\n"
         "  fi\n"
         "  if [[ \"$cur\" == -* ]]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
         "    return 0\n"
         "  fi\n"
         "  if [[ -z \"$command\" ]]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"" +
         Join(names, " ") +
         "\" -- \"$cur\")\n"
         "    return 0\n"
         "  fi\n"
         "  if [[ \"$positionals\" == 1 ]]; then\n"
         "    compopt -o filenames 2>/dev/null\n"
         "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
         "  fi\n"
         "  return 0\n"
         "}\n"
         "complete -F _tesselin_cli tesselin-cli\n";
}

}  // namespace

std::string BashCompletion(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : Commands(app)) {
    names.push_back(command->get_name());
  }
  std::string out = FindCommand(names);
  // Declared local, as the completion function runs in the user's own shell and would otherwise
  // leave these variables behind.
  out +=
      "  local options=\"\" folders=\"\" files=\"\" values=\"\" positionals=0\n"
      "  case \"$command\" in\n";
  // The quoted empty pattern matches when no command has been found before the word being
  // completed.
  out += CommandCase("\"\"", app, true);
  for (const CLI::App* command : Commands(app)) {
    out += CommandCase(command->get_name(), *command, false);
  }
  out += "  esac\n";
  return out + Offer(names);
}

}  // namespace tesselin::cli
