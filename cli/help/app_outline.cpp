/*
 * Reads from a CLI11 app the commands and options its users can see, and supplies the joining of
 * names that help, error texts and completion share.
 */
#include "cli/help/app_outline.h"

namespace tesselin::cli {

std::vector<const CLI::App*> Commands(const CLI::App& app) {
  return app.get_subcommands([](const CLI::App* command) { return !command->get_name().empty(); });
}

std::vector<const CLI::Option*> VisibleOptions(const CLI::App& app) {
  // CLI11 hides an option whose group is empty. Positionals are included too.
  return app.get_options([](const CLI::Option* option) { return !option->get_group().empty(); });
}

std::vector<std::string> OptionNames(const CLI::Option& option) {
  std::vector<std::string> names;
  for (const std::string& name : option.get_snames()) {
    names.push_back("-" + name);
  }
  for (const std::string& name : option.get_lnames()) {
    names.push_back("--" + name);
  }
  return names;
}

std::string Join(const std::vector<std::string>& words, std::string_view separator) {
  std::string out;
  for (const std::string& word : words) {
    // Empty words at the front get no separator, as out is still empty then.
    if (!out.empty()) {
      out += separator;
    }
    out += word;
  }
  return out;
}

}  // namespace tesselin::cli
