#include "draw/drawing.h"

#include <QtCore/QtGlobal>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cctype>
#include <cstdio>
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
#ifndef _WIN32
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
#endif
  // QGuiApplication keeps references to both for its whole life.
  static int argc = 1;
  static char name[] = "tesselin-cli";
  static char* argv[] = {name, nullptr};
  state_->application = std::make_unique<QGuiApplication>(argc, argv);
}

DrawingSession::~DrawingSession() {
  state_->application.reset();
  qInstallMessageHandler(state_->previous_handler);
}

}  // namespace tesselin
