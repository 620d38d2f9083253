// The reference of the start-up benchmark: a bare Qt window of the
// instructions window's size, with its text in the same two faces, and
// nothing else (no icon, translator, data folders or main window).

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "ui/faces.h"
#include "ui/texts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tesselin::ui::InstallFaceSubstitutions();
  QWidget window;
  window.setFixedSize(552, 546);
  window.setFont(tesselin::ui::InstructionsWindowFont());
  QLabel ming(tesselin::ui::InstructionText(), &window);
  ming.setGeometry(32, 24, 481, 361);
  QLabel kai(QStringLiteral("注意！"), &window);
  kai.setFont(tesselin::ui::FaceFont(tesselin::ui::kKaiFace, 18));
  kai.setGeometry(16, 392, 129, 33);
  window.show();
  return QApplication::exec();
}
