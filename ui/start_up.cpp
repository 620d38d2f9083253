/*
 * Takes the program from its command line to its running event loop. RunProgram settles what needs
 * no application object first, then checks the environment for a display, and either opens the
 * data folder or prepares a QApplication and shows the instructions window. PrepareApplication
 * holds the font and translation setup, apart from the name, icon and version that PrepareProgram
 * adds, so another executable can use it alone.
 */
#include "ui/start_up.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "runtime/paths.h"
#include "runtime/version.h"
#include "ui/faces.h"
#include "ui/instructions_window.h"
#include "ui/program_icon.h"
#include "ui/texts.h"

namespace tesselin::ui {
namespace {

#if !defined(_WIN32) && !defined(__APPLE__)
// A variable set to the empty string counts as unset.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}
#endif

}  // namespace

// An empty result means start-up may go on. Only environment variables are read and no connection
// is tried, so a DISPLAY naming a dead server still passes.
std::optional<std::string> MissingDisplayReason() {
#if defined(_WIN32) || defined(__APPLE__)
  return std::nullopt;
#else
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string_view name = platform != nullptr ? platform : "";
  if (name.starts_with("xcb")) {
    if (IsSet("DISPLAY")) {
      return std::nullopt;
    }
    return "QT_QPA_PLATFORM is xcb but DISPLAY is not set";
  }
  // The prefix also covers names such as wayland-egl. A platform named here must have its own
  // variable: with wayland chosen, a set DISPLAY does not help.
  if (name.starts_with("wayland")) {
    if (IsSet("WAYLAND_DISPLAY")) {
      return std::nullopt;
    }
    return "QT_QPA_PLATFORM is wayland but WAYLAND_DISPLAY is not set";
  }
  // Another named platform, such as offscreen, passes without a display. With no name given,
  // either variable is enough.
  if (!name.empty() || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) {
    return std::nullopt;
  }
  return "neither DISPLAY nor WAYLAND_DISPLAY is set";
#endif
}

void PrepareApplication(QApplication& app) {
  InstallFaceSubstitutions();
  QApplication::setFont(MainWindowFont());
  // The application owns the translator as its parent, since installTranslator takes no ownership;
  // it must outlive this function to keep translating.
  auto* translator = new QTranslator(&app);
  // Qt's own translations folder is tried first, then the one beside the executable. If both fail,
  // nothing is installed and Qt's built-in texts stay untranslated.
  if (translator->load(QLocale(QLocale::Chinese, QLocale::Taiwan), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      translator->load(QLocale(QLocale::Chinese, QLocale::Taiwan), QStringLiteral("qtbase"),
                       QStringLiteral("_"),
                       QCoreApplication::applicationDirPath() + QStringLiteral("/translations"))) {
    QCoreApplication::installTranslator(translator);
  }
}

void PrepareProgram(QApplication& app) {
  QCoreApplication::setApplicationName(
      QString::fromUtf8(kApplicationName.data(), static_cast<qsizetype>(kApplicationName.size())));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tesselin.Tesselin"));
  QApplication::setWindowIcon(ProgramIcon());
  QCoreApplication::setApplicationVersion(FromUtf8(ProgramVersion()));
  PrepareApplication(app);
}

std::string VersionText() {
  // qVersion() gives the version of the Qt library loaded at run time, which can differ from the
  // one built against.
  return "tesselin " + ProgramVersion() + "\n" + "Qt " + qVersion() +
         "：GNU LGPL 3.0（https://www.qt.io/licensing/）\n";
}

namespace {

// Makes the user's data folder where it is missing and opens it in the
// system's file manager. Returns the exit code: 1, after one line on stderr,
// when the folder cannot be told or made, or the file manager cannot be
// started.
int OpenDataFolder(int argc, char** argv) {
  const std::optional<std::filesystem::path> folder = UserDataFolder();
  if (!folder) {
    std::fprintf(stderr, "tesselin: the system does not tell the user's data folder\n");
    return 1;
  }
  std::error_code error;
  // A folder that already exists is no error, and the error_code overload reports failure without
  // throwing.
  std::filesystem::create_directories(*folder, error);
  if (error) {
    std::fprintf(stderr, "tesselin: cannot make %s: %s\n", PathToUtf8(*folder).c_str(),
                 error.message().c_str());
    return 1;
  }
  // openUrl needs an application object, but no widget is shown, so QGuiApplication is enough.
  QGuiApplication app(argc, argv);
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(FromUtf8(PathToUtf8(*folder))))) {
    std::fprintf(stderr, "tesselin: cannot open %s\n", PathToUtf8(*folder).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  bool open_data_folder = false;
  for (int i = 1; i < argc; ++i) {
    // Returning from inside the loop lets --version win wherever it stands, even after
    // --open-data-folder, and lets it work without a display.
    if (std::string_view(argv[i]) == "--version") {
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    }
    open_data_folder = open_data_folder || std::string_view(argv[i]) == "--open-data-folder";
  }
  if (const std::optional<std::string> reason = MissingDisplayReason()) {
    std::fprintf(stderr, "tesselin: no display to show the windows on (%s)\n", reason->c_str());
    return 1;
  }
  if (open_data_folder) {
    return OpenDataFolder(argc, argv);
  }
  QApplication app(argc, argv);
  PrepareProgram(app);
  // Declared after app, so it is destroyed first, as widgets must be. The callback makes exec()
  // below return 0.
  InstructionsWindow instructions(DataFolders(), [] { QCoreApplication::exit(0); });
  instructions.show();
  return QApplication::exec();
}

}  // namespace tesselin::ui
