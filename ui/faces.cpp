#include "ui/faces.h"

#include <QPalette>
#include <QWidget>

namespace tesselin::ui {

void InstallFaceSubstitutions() {
  // The static's initialiser runs on the first call only, so calling this again adds nothing to
  // the substitution lists.
  static const bool installed = [] {
    // Windows lists its own faces by their English names where its
    // language is not Chinese: PMingLiU and DFKai-SB are the same faces.
    QFont::insertSubstitutions(kMingFace,
                               {QStringLiteral("PMingLiU"), QStringLiteral("AR PL UMing TW"),
                                QStringLiteral("Noto Serif CJK TC")});
    QFont::insertSubstitutions(
        kKaiFace,
        {QStringLiteral("DFKai-SB"), QStringLiteral("AR PL UKai TW"), QStringLiteral("cwTeXKai")});
    return true;
  }();
  static_cast<void>(installed);
}

QFont FaceFont(const QString& face, double points, bool bold, bool italic) {
  QFont font;
  font.setFamily(face);
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

QFont MainWindowFont() {
  return FaceFont(kMingFace, 12);
}

QFont InstructionsWindowFont() {
  return FaceFont(kMingFace, 14.25);
}

void SetTextColour(QWidget& widget, const QColor& colour) {
  // Working on a copy of the widget's own palette keeps its other colours; the three roles cover
  // labels, text fields and buttons.
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget.setPalette(palette);
}

}  // namespace tesselin::ui
