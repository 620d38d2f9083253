#include "draw/session.h"

#include <QtCore/QtGlobal>
#include <QtGui/QGuiApplication>

#include <cstdio>
#include <iterator>

namespace tesselin {
namespace {

// Prints only Qt's critical and fatal messages: the command-line tool's
// standard error is for its own texts.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  }
}

}  // namespace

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

}  // namespace tesselin
