#include "ui/controls.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <limits>

#include "ui/faces.h"

namespace tesselin::ui {

QRect ToPixels(const Twips& twips) {
  return QRect(TwipsToPixels(twips.left), TwipsToPixels(twips.top), TwipsToPixels(twips.width),
               TwipsToPixels(twips.height));
}

ActionButton::ActionButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setAutoDefault(false);
  setDefault(false);
}

void ActionButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers() == Qt::NoModifier) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const Twips& place,
                  Qt::Alignment horizontal, const QFont& font, std::optional<QColor> colour) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setGeometry(ToPixels(place));
  label->setAlignment(horizontal | Qt::AlignTop);
  label->setFont(font);
  if (colour) {
    SetTextColour(*label, *colour);
  }
  return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const Twips& place,
                       Qt::Alignment horizontal, const QFont& font,
                       const QString& accessible_name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(ToPixels(place));
  box->setAlignment(horizontal | Qt::AlignVCenter);
  box->setFont(font);
  box->setAccessibleName(accessible_name);
  box->setMaxLength(std::numeric_limits<int>::max());  // no length limit
  return box;
}

ActionButton* MakeButton(QWidget* parent, const char* name, const QString& text, const Twips& place,
                         const QFont& font) {
  auto* button = new ActionButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(ToPixels(place));
  button->setFont(font);
  return button;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, const Twips& place,
                     const QFont& caption_font) {
  auto* frame = new QGroupBox(caption, parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setGeometry(ToPixels(place));
  frame->setFont(caption_font);
  return frame;
}

QFrame* MakeHorizontalLine(QWidget* parent, const char* name, int x1, int x2, int y) {
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setLineWidth(1);
  const int left = TwipsToPixels(x1);
  line->setGeometry(left, TwipsToPixels(y), TwipsToPixels(x2) - left, 1);
  return line;
}

ControlMap BuildControls(QWidget& window, const std::vector<ControlDeclaration>& declarations) {
  ControlMap controls;
  for (const ControlDeclaration& control : declarations) {
    QWidget* parent = control.parent == nullptr ? &window : controls.at(control.parent);
    QWidget* made = nullptr;
    switch (control.kind) {
      case ControlKind::kFrame:
        made = MakeFrame(parent, control.name, control.text, control.place, control.font);
        break;
      case ControlKind::kLabel:
      case ControlKind::kWrappedLabel: {
        QLabel* label = MakeLabel(parent, control.name, control.text, control.place,
                                  control.alignment, control.font, control.colour);
        if (control.kind == ControlKind::kWrappedLabel) {
          label->setWordWrap(true);
        }
        if (!control.accessible_name.isEmpty()) {
          label->setAccessibleName(control.accessible_name);
        }
        if (!control.accessible_description.isEmpty()) {
          label->setAccessibleDescription(control.accessible_description);
        }
        made = label;
        break;
      }
      case ControlKind::kTextBox:
        made = MakeTextBox(parent, control.name, control.place, control.alignment, control.font,
                           control.accessible_name);
        break;
      case ControlKind::kButton:
        made = MakeButton(parent, control.name, control.text, control.place, control.font);
        break;
      case ControlKind::kGroupList: {
        auto* list = new QComboBox(parent);
        list->setObjectName(QString::fromLatin1(control.name));
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setCompleter(nullptr);
        list->setGeometry(ToPixels(control.place));
        list->setFont(control.font);
        // The text field takes the focus, so it carries the name a screen
        // reader announces (an editable combo box itself is named by its
        // text).
        list->setAccessibleName(control.accessible_name);
        list->lineEdit()->setAccessibleName(control.accessible_name);
        made = list;
        break;
      }
      case ControlKind::kLine:
        made = MakeHorizontalLine(parent, control.name, control.place.left,
                                  control.place.left + control.place.width, control.place.top);
        break;
    }
    controls[control.name] = made;
  }
  return controls;
}

void ShowInformation(QWidget* parent, const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace tesselin::ui
