#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace tesselin::ui {

// The two Traditional Chinese faces of the windows.
inline const QString kMingFace = QStringLiteral("新細明體");
inline const QString kKaiFace = QStringLiteral("標楷體");

// Registers, once per process, the faces that stand in for 新細明體
// (PMingLiU, its English name on Windows, then AR PL UMing TW, then Noto
// Serif CJK TC) and 標楷體 (DFKai-SB, then AR PL UKai TW, then cwTeXKai) where
// the system lacks them. Where the real faces exist they are used.
void InstallFaceSubstitutions();

// A font of `face` at `points` with weight and slant set explicitly, so that
// it never inherits either from the widget it is placed on.
QFont FaceFont(const QString& face, double points, bool bold = false, bool italic = false);

// The window fonts: 新細明體 12 pt for the main window, 14.25 pt for the
// instructions window, both regular.
QFont MainWindowFont();
QFont InstructionsWindowFont();

// Sets the text colour of a label or other display widget.
void SetTextColour(QWidget& widget, const QColor& colour);

}  // namespace tesselin::ui
