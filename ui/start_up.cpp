#include "ui/start_up.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "runtime/paths.h"
#include "runtime/version.h"
#include "ui/faces.h"
#include "ui/instructions_window.h"
#include "ui/program_icon.h"
#include "ui/texts.h"

namespace tesselin::ui {
namespace {

#if !defined(_WIN32) && !defined(__APPLE__)
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}
#endif

}  // namespace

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
  if (name.starts_with("wayland")) {
    if (IsSet("WAYLAND_DISPLAY")) {
      return std::nullopt;
    }
    return "QT_QPA_PLATFORM is wayland but WAYLAND_DISPLAY is not set";
  }
  if (!name.empty() || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) {
    return std::nullopt;
  }
  return "neither DISPLAY nor WAYLAND_DISPLAY is set";
#endif
}

void PrepareApplication(QApplication& app) {
  InstallFaceSubstitutions();
  QApplication::setFont(MainWindowFont());
  auto* translator = new QTranslator(&app);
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

std::vector<std::filesystem::path> ProgramDataFolders() {
  std::vector<std::filesystem::path> folders;
  if (std::optional<std::filesystem::path> folder = ProgramFolder()) {
    folders.push_back(*folder);
  } else {
    folders.push_back(PathFromUtf8(ToUtf8(QCoreApplication::applicationDirPath())));
  }
  const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (!user.isEmpty()) {
    folders.push_back(PathFromUtf8(ToUtf8(user)));
  }
  if (std::optional<std::filesystem::path> samples = SharedSamplesFolder()) {
    folders.push_back(*samples);
  }
  return folders;
}

std::string VersionText() {
  return "tesselin " + ProgramVersion() + "\n" + "Qt " + qVersion() +
         "：GNU LGPL 3.0（https://www.qt.io/licensing/）\n";
}

int RunProgram(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    }
  }
  if (const std::optional<std::string> reason = MissingDisplayReason()) {
    std::fprintf(stderr, "tesselin: no display to show the windows on (%s)\n", reason->c_str());
    return 1;
  }
  QApplication app(argc, argv);
  PrepareProgram(app);
  InstructionsWindow form2(ProgramDataFolders(), [] { QCoreApplication::exit(0); });
  form2.show();
  return QApplication::exec();
}

}  // namespace tesselin::ui
