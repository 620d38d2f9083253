#include "cli/commands.h"

namespace tesselin::cli {

void AddTableCommand(CLI::App& app, int& status) {
  (void)app;
  (void)status;
}

}  // namespace tesselin::cli
