#pragma once

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <map>
#include <optional>
#include <span>
#include <string>

class QLabel;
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
[[nodiscard]] QRect ToPixels(const Twips& twips);

// A button that is never a default button: Enter pressed elsewhere starts
// nothing, while Enter, Return or Space pressed on the button itself
// presses it, as on any focused button.
class ActionButton : public QPushButton {
 public:
  explicit ActionButton(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// What a declared control is. A wrapped label breaks its text into lines
// (the row captions, narrower than their two characters, show one character
// a line); a group list is an editable combo box whose typed text is not
// added to its list; a line is a horizontal rule of width 1.
enum class ControlKind { kFrame, kLabel, kWrappedLabel, kTextBox, kButton, kGroupList, kLine };

// The two Traditional Chinese faces of the windows (ui/faces.h).
enum class Face { kMing, kKai };

// A control's own font, set in full so that it never inherits size, weight
// or slant from a frame. `points` 0 stands for the window's font.
struct FontDeclaration {
  Face face = Face::kMing;
  double points = 0;
  bool bold = false;
  bool italic = false;
};
inline constexpr FontDeclaration kWindowFont{};

// One control of a window, declared once: its kind, its object name
// (ui/control_names.h), the object name of the frame it lies in (nullptr:
// the window itself), its place in twips relative to that (a line runs from
// `left` to `left + width` at `top`), its text in UTF-8 (the caption of a
// frame, label or button; empty for the others), the horizontal alignment of
// a label's or text box's text, its font, its text colour (nullopt: the
// system's), and what a screen reader announces besides its text: the
// accessible name of a text box, group list or label, the accessible
// description of a label (empty: none).
struct ControlDeclaration {
  ControlKind kind = ControlKind::kLabel;
  const char* name = nullptr;
  const char* parent = nullptr;
  Twips place;
  const char* text = "";
  Qt::AlignmentFlag alignment = Qt::AlignLeft;
  FontDeclaration font;
  std::optional<QRgb> colour;
  const char* accessible_name = "";
  const char* accessible_description = "";
};

// The controls of a window by object name.
using ControlMap = std::map<std::string, QWidget*>;

// Creates the declared controls on `window`, in the order given (a frame
// before the controls in it; a later control lies above an earlier one), and
// returns them by object name. A control declared with kWindowFont gets
// `window_font`. Every parent named must be declared before it; text boxes
// get no length limit.
[[nodiscard]] ControlMap BuildControls(QWidget& window, const QFont& window_font,
                                       std::span<const ControlDeclaration> declarations);

// The control of `controls` named `name`, as the kind its declaration made.
template <typename Widget>
[[nodiscard]] Widget* ControlOf(const ControlMap& controls, const char* name) {
  return static_cast<Widget*>(controls.at(name));
}

// Makes `window` one of the program's fixed windows: object name `name`,
// caption "Tesselin", a close button only, its client area at `place` in
// twips, not resizable, and `font` as the window font.
void SetUpWindow(QWidget& window, const char* name, const Twips& place, const QFont& font);

// Sets the plain `text` of `label`. The text is drawn in the label's written
// font (its font when this is first called for it); where a line of the
// text is wider than the label in that font, as in a face that stands in
// for a missing one, the text is drawn in the largest size below it, in
// steps of a quarter point and down to half the written size, at which every
// line fits. The label keeps its place and size.
void SetFittedText(QLabel& label, const QString& text);
// The written font of `label`: its font, unless SetFittedText draws its
// text smaller.
[[nodiscard]] QFont WrittenFont(const QLabel& label);

// Shows a modal message box with the information icon, one OK button, the
// plain `text` and `title`, and returns once it is dismissed.
void ShowInformation(QWidget* parent, const QString& text, const QString& title);

}  // namespace tesselin::ui
