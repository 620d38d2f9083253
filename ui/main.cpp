// The window program: the instructions window first, then the main window.
#include "ui/start_up.h"

int main(int argc, char** argv) {
  return tesselin::ui::RunProgram(argc, argv);
}
