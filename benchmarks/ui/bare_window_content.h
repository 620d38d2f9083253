#pragma once

#include <QLabel>
#include <QWidget>

namespace tesselin::benchmarks {

// The reference window of the start-up benchmarks: a bare Qt window of the
// instructions window's size, its text in the same two faces, and nothing
// else (no icon, translator, data folders or main window).
class BareWindow : public QWidget {
 public:
  BareWindow();

 private:
  QLabel ming_;
  QLabel kai_;
};

}  // namespace tesselin::benchmarks
