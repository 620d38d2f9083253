/*
 * Turns a list of control declarations into Qt widgets and holds the helpers for window set-up,
 * text fitting and message boxes. BuildControls walks the list once: Make creates the bare widget,
 * then its name, place and font are set, and after that Complete adds the text. Each finished
 * widget goes into a map under its name, which is how later declarations find their parent frame.
 * Qt's parent-child ownership deletes the widgets; the map only points at them. SetFittedText and
 * WrittenFont share one dynamic property on the label, which remembers the font before any
 * shrinking.
 */
#include "ui/controls.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <limits>

#include "ui/faces.h"

namespace tesselin::ui {
namespace {

// The property that keeps a label's written font once SetFittedText has run.
constexpr const char* kWrittenFont = "tesselinWrittenFont";

QFont FontOf(const FontDeclaration& font, const QFont& window_font) {
  if (font.points == 0) {
    return window_font;
  }
  return FaceFont(font.face == Face::kMing ? kMingFace : kKaiFace, font.points, font.bold,
                  font.italic);
}

// The control of `control`'s kind, without its text: a text measured in
// the default font would be measured again in the control's own.
QWidget* Make(const ControlDeclaration& control, QWidget* parent) {
  switch (control.kind) {
    case ControlKind::kFrame:
      return new QGroupBox(parent);
    case ControlKind::kLabel:
    case ControlKind::kWrappedLabel: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(control.alignment | Qt::AlignTop);
      label->setWordWrap(control.kind == ControlKind::kWrappedLabel);
      return label;
    }
    case ControlKind::kTextBox: {
      auto* box = new QLineEdit(parent);
      box->setAlignment(control.alignment | Qt::AlignVCenter);
      box->setMaxLength(std::numeric_limits<int>::max());  // no length limit
      return box;
    }
    case ControlKind::kButton:
      return new ActionButton(parent);
    case ControlKind::kGroupList:
      return new QComboBox(parent);
    case ControlKind::kLine: {
      auto* line = new QFrame(parent);
      line->setFrameShape(QFrame::HLine);
      line->setFrameShadow(QFrame::Plain);
      line->setLineWidth(1);
      return line;
    }
  }
  // Reached only by a value outside the enumeration. BuildControls uses the pointer without a
  // test, so a new kind needs its own case above.
  return nullptr;
}

// What is set once the control has its font: its text, and the editable
// field of a group list.
void Complete(const ControlDeclaration& control, QWidget& made) {
  const QString text = QString::fromUtf8(control.text);
  switch (control.kind) {
    case ControlKind::kFrame:
      static_cast<QGroupBox&>(made).setTitle(text);
      break;
    case ControlKind::kLabel:
    case ControlKind::kWrappedLabel:
      static_cast<QLabel&>(made).setText(text);
      break;
    case ControlKind::kButton:
      static_cast<QPushButton&>(made).setText(text);
      break;
    case ControlKind::kGroupList: {
      auto& list = static_cast<QComboBox&>(made);
      // The line edit exists only once the combo box is editable, so this comes before
      // setCompleter and lineEdit().
      list.setEditable(true);
      list.setInsertPolicy(QComboBox::NoInsert);
      list.setCompleter(nullptr);
      // The text field takes the focus, so it carries the name a screen
      // reader announces (an editable combo box itself is named by its
      // text).
      list.lineEdit()->setAccessibleName(QString::fromUtf8(control.accessible_name));
      break;
    }
    case ControlKind::kTextBox:
    case ControlKind::kLine:
      break;
  }
}

// The place of a control in pixels; a line is 1 pixel high, from its left
// end to its right end each rounded on its own.
QRect PlaceOf(const ControlDeclaration& control) {
  // With left 22 and width 22 the ends round to pixels 1 and 3, a length of 2. Rounding the width
  // by itself would give 1, and the line would stop short of whatever is placed at 44 twips.
  if (control.kind == ControlKind::kLine) {
    const int left = TwipsToPixels(control.place.left);
    return QRect(left, TwipsToPixels(control.place.top),
                 TwipsToPixels(control.place.left + control.place.width) - left, 1);
  }
  return ToPixels(control.place);
}

}  // namespace

QRect ToPixels(const Twips& twips) {
  return QRect(TwipsToPixels(twips.left), TwipsToPixels(twips.top), TwipsToPixels(twips.width),
               TwipsToPixels(twips.height));
}

ActionButton::ActionButton(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  setDefault(false);
}

void ActionButton::keyPressEvent(QKeyEvent* event) {
  // QPushButton answers this key itself only while it is a default or autoDefault button, which
  // the constructor rules out, hence the explicit click. Space and other keys go on to the base
  // class.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers() == Qt::NoModifier) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

ControlMap BuildControls(QWidget& window, const QFont& window_font,
                         std::span<const ControlDeclaration> declarations) {
  ControlMap controls;
  for (const ControlDeclaration& control : declarations) {
    // at() throws std::out_of_range for a parent that has not been built yet, so a wrong order in
    // the list stops here.
    QWidget* parent = control.parent == nullptr ? &window : controls.at(control.parent);
    QWidget* made = Make(control, parent);
    made->setObjectName(QString::fromLatin1(control.name));
    made->setGeometry(PlaceOf(control));
    if (control.kind != ControlKind::kLine) {
      made->setFont(FontOf(control.font, window_font));
    }
    Complete(control, *made);
    if (control.colour) {
      SetTextColour(*made, QColor::fromRgb(*control.colour));
    }
    if (*control.accessible_name != '\0') {
      made->setAccessibleName(QString::fromUtf8(control.accessible_name));
    }
    if (*control.accessible_description != '\0') {
      made->setAccessibleDescription(QString::fromUtf8(control.accessible_description));
    }
    // A repeated name replaces the entry: the earlier widget stays on the window but can no longer
    // be looked up.
    controls[control.name] = made;
  }
  return controls;
}

void SetUpWindow(QWidget& window, const char* name, const Twips& place, const QFont& font) {
  window.setObjectName(QString::fromLatin1(name));
  window.setWindowTitle(QStringLiteral("Tesselin"));
  window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  window.setFont(font);
  const QRect pixels = ToPixels(place);
  window.setFixedSize(pixels.size());
  window.setGeometry(pixels);
}

QFont WrittenFont(const QLabel& label) {
  const QVariant written = label.property(kWrittenFont);
  return written.isValid() ? written.value<QFont>() : label.font();
}

void SetFittedText(QLabel& label, const QString& text) {
  // Stored on the first call only. Otherwise a text shrunk once would set the starting size of the
  // next, and the label could never grow back.
  if (!label.property(kWrittenFont).isValid()) {
    label.setProperty(kWrittenFont, label.font());
  }
  const QFont written = label.property(kWrittenFont).value<QFont>();
  const QRectF room(label.contentsRect());
  const auto fits = [&](const QFont& font) {
    // Without a word-wrap flag lines break only at newlines, so this is the width of the widest
    // line; the height is not tested.
    const QRectF needed =
        QFontMetricsF(font, &label).boundingRect(room, Qt::AlignLeft | Qt::AlignTop, text);
    return needed.width() <= room.width();
  };
  QFont font = written;
  // From 15.75 points the sizes tried are 15.5, 15.25 and so on down to 8.0, since 7.75 is below
  // half of 15.75. If none fits, the smallest one tried is kept.
  for (double points = written.pointSizeF() - 0.25;
       !fits(font) && points >= written.pointSizeF() / 2; points -= 0.25) {
    font.setPointSizeF(points);
  }
  label.setFont(font);
  label.setText(text);
}

void ShowInformation(QWidget* parent, const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace tesselin::ui
