#pragma once

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tesselin::ui {

// Twips (1/1440 inch) to logical pixels at 96 dpi, 15 twips a pixel, rounded
// to the nearest pixel. Qt scales logical pixels for the screen.
constexpr int TwipsToPixels(int twips) {
  return (twips + 7) / 15;
}

// A rectangle given as left, top, width and height in twips.
struct Twips {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};
QRect ToPixels(const Twips& twips);

// A button that is never a default button: Enter pressed elsewhere starts
// nothing, while Enter, Return or Space pressed on the button itself
// presses it, as on any focused button.
class ActionButton : public QPushButton {
 public:
  ActionButton(const QString& text, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Each Make function creates a control on `parent` with `name` as its
// object name, the given place in twips and the given font (set in full, so
// that a frame's caption font never leaks into it).
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const Twips& place,
                  Qt::Alignment horizontal, const QFont& font,
                  std::optional<QColor> colour = std::nullopt);
// Sets the plain `text` of `label`. The text is drawn in the label's written
// font (its font when this is first called for it); where a line of the
// text is wider than the label in that font, as in a face that stands in
// for a missing one, the text is drawn in the largest size below it, in
// steps of a quarter point and down to half the written size, at which every
// line fits. The label keeps its place and size.
void SetFittedText(QLabel& label, const QString& text);
// The written font of `label`: its font, unless SetFittedText draws its
// text smaller.
QFont WrittenFont(const QLabel& label);
// A single-line text box named `accessible_name` for screen readers.
QLineEdit* MakeTextBox(QWidget* parent, const char* name, const Twips& place,
                       Qt::Alignment horizontal, const QFont& font, const QString& accessible_name);
ActionButton* MakeButton(QWidget* parent, const char* name, const QString& text, const Twips& place,
                         const QFont& font);
QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, const Twips& place,
                     const QFont& caption_font);
// A horizontal line of width 1 from (x1, y) to (x2, y), in twips.
QFrame* MakeHorizontalLine(QWidget* parent, const char* name, int x1, int x2, int y);

// Shows a modal message box with the information icon, one OK button, the
// plain `text` and `title`, and returns once it is dismissed.
void ShowInformation(QWidget* parent, const QString& text, const QString& title);

}  // namespace tesselin::ui
