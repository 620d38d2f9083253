#include "draw/drawing.h"

#include <QtCore/QtGlobal>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <string>

namespace tesselin {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Prints only Qt's critical and fatal messages: the command-line tool's
// standard error is for its own texts.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  }
}

}  // namespace

std::optional<PictureFormat> PictureFormatNamed(std::string_view name) {
  const std::string lower = Lower(name);
  if (lower == "svg") {
    return PictureFormat::kSvg;
  }
  if (lower == "png") {
    return PictureFormat::kPng;
  }
  if (lower == "pdf") {
    return PictureFormat::kPdf;
  }
  return std::nullopt;
}

std::optional<PictureFormat> PictureFormatOfFile(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  const std::size_t slash = file_name.find_last_of("/\\");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::nullopt;
  }
  return PictureFormatNamed(file_name.substr(dot + 1));
}

struct DrawingSession::State {
  QtMessageHandler previous_handler = nullptr;
  std::unique_ptr<QGuiApplication> application;
};

DrawingSession::DrawingSession() : state_(std::make_unique<State>()) {
  state_->previous_handler = qInstallMessageHandler(QuietMessages);
  if (QCoreApplication::instance() != nullptr) {
    return;
  }
  // QGuiApplication keeps references to both for its whole life. Outside
  // Windows the offscreen platform is named on its command line, which wins
  // over QT_QPA_PLATFORM: a platform from the environment that needs a
  // display (xcb over ssh, wayland) would otherwise end the program.
  static int argc = 0;
  static char name[] = "tesselin-cli";
#ifdef _WIN32
  static char* argv[] = {name, nullptr};
#else
  static char platform_option[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, platform_option, platform, nullptr};
#endif
  argc = static_cast<int>(std::size(argv)) - 1;
  state_->application = std::make_unique<QGuiApplication>(argc, argv);
}

DrawingSession::~DrawingSession() {
  state_->application.reset();
  qInstallMessageHandler(state_->previous_handler);
}

std::string DrawingQtVersion() {
  return qVersion();
}

}  // namespace tesselin
