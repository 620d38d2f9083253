#include "ui/start_up.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "runtime/paths.h"
#include "ui/faces.h"
#include "ui/instructions_window.h"
#include "ui/texts.h"

namespace tesselin::ui {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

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

std::filesystem::path ProgramDataFolder() {
  if (std::optional<std::filesystem::path> folder = ProgramFolder()) {
    return *folder;
  }
  return PathFromUtf8(ToUtf8(QCoreApplication::applicationDirPath()));
}

int RunProgram(int argc, char** argv) {
  if (const std::optional<std::string> reason = MissingDisplayReason()) {
    std::fprintf(stderr, "tesselin: no display to show the windows on (%s)\n", reason->c_str());
    return 1;
  }
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tesselin"));
  QCoreApplication::setApplicationVersion(VersionText());
  PrepareApplication(app);
  InstructionsWindow form2(ProgramDataFolder(), [] { QCoreApplication::exit(0); });
  form2.show();
  return QApplication::exec();
}

}  // namespace tesselin::ui
