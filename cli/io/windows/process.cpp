/*
 * Sets up the console process on Windows and gives the arguments as UTF-8, converted from the
 * system's wide command line because the narrow argv may not hold every character.
 */
#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include "cli/io/process.h"
#include "runtime/signal_cleanup.h"

namespace tesselin::cli {
namespace {

std::string WideToUtf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) {
    return std::string();
  }
  // size counts the terminating null, which the second call writes over the string's own
  // terminator.
  std::string out(static_cast<std::size_t>(size - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

void PrepareProcess() {
  InstallOutputFileSignalHandlers();
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return args;
  }
  // CLI11 parses a vector from its back, so the arguments go in last first, without the program
  // name.
  for (int i = count - 1; i >= 1; --i) {
    args.push_back(WideToUtf8(wide[i]));
  }
  LocalFree(wide);
  return args;
}

}  // namespace tesselin::cli
