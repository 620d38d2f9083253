#pragma once

// The driver of the windows, for the window tests and benchmarks:
// distribution files in a scratch folder, finding controls by their object
// names, typing, and answering modal message boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "runtime/paths.h"
#include "tests/support/distribution_text.h"
#include "tests/support/scratch_folder.h"
#include "ui/control_names.h"
#include "ui/instructions_window.h"

namespace tesselin::ui::testing {

namespace names = tesselin::ui::names;

// Object names as texts.
inline QString Name(const char* object_name) {
  return QString::fromLatin1(object_name);
}
inline QStringList Names(std::initializer_list<const char*> object_names) {
  QStringList texts;
  for (const char* name : object_names) {
    texts << QString::fromLatin1(name);
  }
  return texts;
}
template <std::size_t N>
QStringList Names(const std::array<const char*, N>& object_names) {
  QStringList texts;
  for (const char* name : object_names) {
    texts << QString::fromLatin1(name);
  }
  return texts;
}

// Counts of examinees by score for one subject; the same counts serve all
// five subjects of a file.
using Counts = std::map<int, int>;

// The text of a distribution file: 101 lines of five counts, score 100 first.
inline QByteArray DistributionText(const Counts& counts) {
  return QByteArray::fromStdString(::tesselin::testing::DistributionText(
      ::tesselin::testing::SameInEverySubject(counts), "\r\n"));
}

template <typename Widget>
Widget* Control(QWidget& window, const QString& name) {
  auto* widget = window.findChild<Widget*>(name);
  if (widget == nullptr) {
    qWarning("no control named %s", qPrintable(name));
  }
  return widget;
}

// The controls of a window: every widget placed on the window or on one of
// its frames (the parts Qt makes inside a control are not controls).
inline QList<QWidget*> Controls(QWidget& window) {
  QList<QWidget*> controls;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    QWidget* parent = widget->parentWidget();
    if (parent == &window ||
        (qobject_cast<QGroupBox*>(parent) != nullptr && parent->parentWidget() == &window)) {
      controls << widget;
    }
  }
  return controls;
}

// The object names of the controls of `window` that Tab may visit, in the
// order of its focus chain from `first`, each once (the text field of the
// group box stands for the box); disabled ones too.
inline QStringList FocusChain(QWidget& window, QWidget* first) {
  const QList<QWidget*> controls = Controls(window);
  QStringList seen;
  QWidget* widget = first;
  do {
    QWidget* control = widget;
    if (qobject_cast<QComboBox*>(widget->parentWidget()) != nullptr) {
      control = widget->parentWidget();
    }
    if ((widget->focusPolicy() & Qt::TabFocus) != 0 && controls.contains(control) &&
        (seen.isEmpty() || seen.back() != control->objectName())) {
      seen << control->objectName();
    }
    widget = widget->nextInFocusChain();
  } while (widget != first && seen.size() <= controls.size());
  return seen;
}

// The text of a text box, or the caption of a label, named `name` in `window`.
inline QString ControlText(QWidget& window, const QString& name) {
  if (auto* box = window.findChild<QLineEdit*>(name)) {
    return box->text();
  }
  return Control<QLabel>(window, name)->text();
}

// The colour a control's text is drawn in.
inline QColor TextColour(QWidget* widget) {
  return widget->palette().color(QPalette::WindowText);
}

inline QStringList ControlTexts(QWidget& window, const QStringList& names) {
  QStringList texts;
  for (const QString& name : names) {
    texts << ControlText(window, name);
  }
  return texts;
}

// Types `text` into a text box the way a keyboard does: ASCII key by key,
// other characters as one key event carrying the text.
inline void Type(QWidget* box, const QString& text) {
  bool ascii = true;
  for (const QChar c : text) {
    ascii = ascii && c.unicode() < 0x80;
  }
  if (ascii) {
    QTest::keyClicks(box, text);
  } else {
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text, Qt::NoModifier);
  }
}

// Replaces the whole text of a box (or of an editable combo box) by typing.
inline void Retype(QWidget* box, const QString& text) {
  QWidget* target = box;
  if (auto* combo = qobject_cast<QComboBox*>(box)) {
    target = combo->lineEdit();
  }
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_Delete);
  if (!text.isEmpty()) {
    Type(target, text);
  }
}

// What a message box showed when it was answered.
struct SeenBox {
  QString text;
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  bool modal = false;
  bool has_focus = false;      // the keyboard focus was inside the box
  int ends_while_open = -1;    // the end-program count while it was open
  QString import_status_text;  // the import status while it was open
  QColor import_status_colour;
};

// Answers every modal message box with its first button, recording what it
// showed. `probe` may add what the window looked like while the box was open.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::function<void(SeenBox&)> probe = {}) : probe_(std::move(probe)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start();
  }

  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  void Answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      waited_ = 0;
      return;
    }
    // Give the box the time to become the application's active window, as
    // it does on screen, so that where the focus is can be seen. (On Windows
    // the box says isActiveWindow() as soon as it is shown, while the focus
    // is still in the window under it.)
    if (QApplication::activeWindow() != box && ++waited_ < 400) {
      return;
    }
    waited_ = 0;
    SeenBox seen;
    seen.text = box->text();
    seen.title = box->windowTitle();
    seen.icon = box->icon();
    seen.modal = box->isModal();
    seen.has_focus =
        QApplication::focusWidget() != nullptr && QApplication::focusWidget()->window() == box;
    for (QAbstractButton* button : box->buttons()) {
      seen.buttons << button->text().remove(QLatin1Char('&'));
    }
    if (probe_) {
      probe_(seen);
    }
    seen_.push_back(seen);
    box->buttons().first()->click();
  }

  QTimer timer_;
  std::function<void(SeenBox&)> probe_;
  std::vector<SeenBox> seen_;
  int waited_ = 0;
};

// Makes `window` the active window again (a closed modal box leaves none
// active on offscreen) so that focus can be asserted.
inline bool Reactivate(QWidget& window) {
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

// The object name of the control that has the focus; for the text field of
// a combo box, the combo box's name.
inline QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) {
    return QStringLiteral("(none)");
  }
  if (focus->objectName().isEmpty() && qobject_cast<QComboBox*>(focus->parentWidget()) != nullptr) {
    return focus->parentWidget()->objectName();
  }
  return focus->objectName();
}

// The object names of the boxes and result cells, in the order tests read
// them: the five score boxes; last year's then this year's top scores; the
// rank conversion's cells row by row, then its two lines; the grade-point
// conversion's cells row by row, then its line.
inline QStringList ScoreBoxNames() {
  return Names(names::kScoreBoxes);
}
inline QStringList TopScoreBoxNames() {
  return Names(names::kLastYearTopBoxes) + Names(names::kThisYearTopBoxes);
}
inline QStringList RankCellNames() {
  return Names(names::kLowerBoundCells) +
         Names({names::kLowerTotalCell, names::kWeightedLowerTotalCell}) +
         Names(names::kUpperBoundCells) +
         Names({names::kUpperTotalCell, names::kWeightedUpperTotalCell, names::kWeightedTotal,
                names::kRankSummary});
}
inline QStringList GradePointCellNames() {
  return Names(names::kLowerGradePointCells) + Names({names::kLowerGradePointTotalCell}) +
         Names(names::kUpperGradePointCells) +
         Names({names::kUpperGradePointTotalCell, names::kGradePointSummary});
}

// One run of the program on a data folder: the instructions window (which
// builds the main window hidden), with the ends of the program counted, and
// the main window's controls driven by their object names.
struct ProgramDriver {
  explicit ProgramDriver(const std::filesystem::path& folder)
      : ProgramDriver(std::vector{folder}) {}
  // The program looking the data files up in `folders`, in order.
  explicit ProgramDriver(std::vector<std::filesystem::path> folders)
      : instructions(std::make_unique<InstructionsWindow>(std::move(folders), [this] { ++ends; })),
        main(instructions->MainWindow()) {}

  // Shows the instructions window and presses 開始執行; true once the main
  // window is the active window.
  bool Start() {
    instructions->show();
    if (!QTest::qWaitForWindowExposed(instructions.get())) {
      return false;
    }
    QTest::mouseClick(Button(*instructions, names::kStartButton), Qt::LeftButton);
    return QTest::qWaitForWindowActive(&main);
  }

  static QPushButton* Button(QWidget& window, const char* name) {
    return Control<QPushButton>(window, QString::fromLatin1(name));
  }
  // The main window's controls.
  QPushButton* Button(const char* name) { return Button(main, name); }
  QLineEdit* Box(const QString& name) { return Control<QLineEdit>(main, name); }
  QString Text(const QString& name) { return ControlText(main, name); }
  QStringList Texts(const QStringList& object_names) { return ControlTexts(main, object_names); }
  void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }

  void TypeImport(const QString& group, const QString& last, const QString& now) {
    Retype(Control<QComboBox>(main, names::kGroupBox), group);
    Retype(Box(names::kLastYearBox), last);
    Retype(Box(names::kThisYearBox), now);
  }
  void TypeScores(const QStringList& scores) {
    const QStringList boxes = ScoreBoxNames();
    for (int k = 0; k < boxes.size(); ++k) {
      Retype(Box(boxes[k]), scores[k]);
    }
  }
  // Empties the rank conversion's cells, so that a conversion that writes
  // nothing is seen.
  void ClearRankCells() {
    for (const QString& name : RankCellNames()) {
      Control<QLabel>(main, name)->clear();
    }
  }

  int ends = 0;
  std::unique_ptr<InstructionsWindow> instructions;
  MainWindow& main;
};

}  // namespace tesselin::ui::testing
