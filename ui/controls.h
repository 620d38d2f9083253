#pragma once

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
// A single-line text box named `accessible_name` for screen readers.
QLineEdit* MakeTextBox(QWidget* parent, const char* name, const Twips& place,
                       Qt::Alignment horizontal, const QFont& font, const QString& accessible_name);
ActionButton* MakeButton(QWidget* parent, const char* name, const QString& text, const Twips& place,
                         const QFont& font);
QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, const Twips& place,
                     const QFont& caption_font);
// A horizontal line of width 1 from (x1, y) to (x2, y), in twips.
QFrame* MakeHorizontalLine(QWidget* parent, const char* name, int x1, int x2, int y);

// What a declared control is.
enum class ControlKind { kFrame, kLabel, kWrappedLabel, kTextBox, kButton, kGroupList, kLine };

// One control of a window: its kind, its object name, the object name of the
// frame it lies in (nullptr: the window itself), its place in twips (a line
// runs from `left` to `left + width` at `top`), its text (the caption of a
// frame, label or button), its horizontal alignment, font and colour (nullopt:
// the system's), and what a screen reader announces: the accessible name of a
// text box or label, the accessible description of a label.
struct ControlDeclaration {
  ControlKind kind = ControlKind::kLabel;
  const char* name = nullptr;
  const char* parent = nullptr;
  Twips place;
  QString text;
  Qt::Alignment alignment = Qt::AlignLeft;
  QFont font;
  std::optional<QColor> colour;
  QString accessible_name;
  QString accessible_description;
};

// The controls of a window by object name.
using ControlMap = std::map<std::string, QWidget*>;

// Creates the declared controls on `window`, in the order given (a frame
// before the controls in it), and returns them by object name.
ControlMap BuildControls(QWidget& window, const std::vector<ControlDeclaration>& declarations);

// The control of `controls` named `name`, as the kind the declaration made.
template <typename Widget>
Widget* ControlOf(const ControlMap& controls, const char* name) {
  return static_cast<Widget*>(controls.at(name));
}

// Shows a modal message box with the information icon, one OK button, the
// plain `text` and `title`, and returns once it is dismissed.
void ShowInformation(QWidget* parent, const QString& text, const QString& title);

}  // namespace tesselin::ui
