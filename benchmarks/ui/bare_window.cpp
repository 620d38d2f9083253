// The reference program of window_map_benchmark: the bare window alone, its
// faces installed, shown until the program is ended.

#include <QApplication>

#include "benchmarks/ui/bare_window_content.h"
#include "ui/faces.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tesselin::ui::InstallFaceSubstitutions();
  tesselin::benchmarks::BareWindow window;
  window.show();
  return QApplication::exec();
}
