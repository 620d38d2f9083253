// Drives the windows through a conversion of the sample files, as a user
// would, and saves pictures of them: tesselin-screenshot MAIN.png [INTRO.png]
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <string>

#include "runtime/paths.h"
#include "ui/control_names.h"
#include "ui/instructions_window.h"
#include "ui/start_up.h"

namespace {

namespace names = tesselin::ui::names;

// Searches the window's whole widget tree by object name and type. A miss ends the process with
// code 1, so callers can use the reference unchecked; the window's tree still owns the widget.
template <typename Widget>
Widget& Find(QWidget& window, const char* name) {
  auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
  if (widget == nullptr) {
    std::fprintf(stderr, "tesselin-screenshot: no control %s\n", name);
    std::exit(1);
  }
  return *widget;
}

bool Save(QWidget& window, const char* path) {
  // Paints at once and then handles the pending events, so that the picture is taken of a window
  // that is up to date.
  window.repaint();
  QApplication::processEvents();
  if (!window.grab().save(QString::fromLocal8Bit(path))) {
    std::fprintf(stderr, "tesselin-screenshot: cannot write %s\n", path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tesselin-screenshot MAIN.png [INTRO.png]\n");
    return 2;
  }
  // This has to come before QApplication is constructed, because its constructor aborts the
  // process when no platform plug-in can open a display.
  if (const std::optional<std::string> reason = tesselin::ui::MissingDisplayReason()) {
    std::fprintf(stderr, "tesselin-screenshot: no display (%s)\n", reason->c_str());
    return 1;
  }
  QApplication app(argc, argv);
  tesselin::ui::PrepareApplication(app);
  // Starts as failure, and only a saved main picture sets it to 0. The result of exec() is
  // dropped, so an early exit after a failed INTRO.png still returns 1.
  int status = 1;
  tesselin::ui::InstructionsWindow instructions(tesselin::DataFolders(), [] {});
  instructions.show();
  // The timer fires only once exec() runs the event loop, which gives the shown window 300 ms to
  // appear.
  QTimer::singleShot(300, [&] {
    if (argc > 2 && !Save(instructions, argv[2])) {
      QApplication::exit(1);
      return;
    }
    Find<QPushButton>(instructions, names::kStartButton).click();
    tesselin::ui::MainWindow& main_window = instructions.MainWindow();
    Find<QComboBox>(main_window, names::kGroupBox).setEditText(QStringLiteral("範例群"));
    Find<QLineEdit>(main_window, names::kLastYearBox).setText(QStringLiteral("114"));
    Find<QLineEdit>(main_window, names::kThisYearBox).setText(QStringLiteral("115"));
    // click() runs the connected handlers before it returns, so the import reads the group and
    // years set above, and the conversions below come after it.
    Find<QPushButton>(main_window, names::kImportButton).click();
    const char* scores[] = {"72", "65", "58", "81", "77"};
    for (std::size_t k = 0; k < 5; ++k) {
      Find<QLineEdit>(main_window, names::kScoreBoxes[k]).setText(QString::fromLatin1(scores[k]));
    }
    Find<QPushButton>(main_window, names::kConvertButton).click();
    Find<QPushButton>(main_window, names::kGradePointButton).click();
    QTimer::singleShot(300, [&] {
      status = Save(main_window, argv[1]) ? 0 : 1;
      QApplication::exit(status);
    });
  });
  QApplication::exec();
  return status;
}
