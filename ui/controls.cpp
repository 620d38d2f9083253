#include "ui/controls.h"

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

namespace {
constexpr const char* kWrittenFont = "tesselinWrittenFont";
}  // namespace

QFont WrittenFont(const QLabel& label) {
  const QVariant written = label.property(kWrittenFont);
  return written.isValid() ? written.value<QFont>() : label.font();
}

void SetFittedText(QLabel& label, const QString& text) {
  if (!label.property(kWrittenFont).isValid()) {
    label.setProperty(kWrittenFont, label.font());
  }
  const QFont written = label.property(kWrittenFont).value<QFont>();
  const QRectF room(label.contentsRect());
  const auto fits = [&](const QFont& font) {
    const QRectF needed =
        QFontMetricsF(font, &label).boundingRect(room, Qt::AlignLeft | Qt::AlignTop, text);
    return needed.width() <= room.width();
  };
  QFont font = written;
  for (double points = written.pointSizeF() - 0.25;
       !fits(font) && points >= written.pointSizeF() / 2; points -= 0.25) {
    font.setPointSizeF(points);
  }
  label.setFont(font);
  label.setText(text);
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

void ShowInformation(QWidget* parent, const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace tesselin::ui
