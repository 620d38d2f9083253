#include "ui/start_up.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "runtime/paths.h"
#include "runtime/version.h"
#include "ui/faces.h"
#include "ui/instructions_window.h"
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

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QString file = QStringLiteral(":/icons/tesselin-%1.png").arg(size);
    if (QFile::exists(file)) {
      icon.addFile(file, QSize(size, size));
    }
  }
  return icon;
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
  QCoreApplication::setApplicationName(
      QString::fromUtf8(kApplicationName.data(), static_cast<qsizetype>(kApplicationName.size())));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tesselin.Tesselin"));
  QApplication::setWindowIcon(ProgramIcon());
  QCoreApplication::setApplicationVersion(FromUtf8(ProgramVersion()));
  PrepareApplication(app);
  InstructionsWindow instructions(DataFolders(), [] { QCoreApplication::exit(0); });
  instructions.show();
  return QApplication::exec();
}

}  // namespace tesselin::ui
