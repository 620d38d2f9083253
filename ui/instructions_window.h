#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <vector>

#include "ui/main_window.h"

class QPushButton;

namespace tesselin::ui {

// The instructions window, shown first. Building it builds the main window
// hidden (its group list filled), then sets the instruction texts. It owns
// the main window for the life of the program.
class InstructionsWindow : public QWidget {
  Q_OBJECT

 public:
  // `data_folders` and `end_program` are handed to the main window;
  // `end_program` also ends the program from this window.
  InstructionsWindow(std::vector<std::filesystem::path> data_folders, EndProgram end_program);
  ~InstructionsWindow() override;

  // The main window, hidden until Start.
  ui::MainWindow& MainWindow() { return *main_window_; }

  // "開始執行": shows the main window, then closes this window for good.
  void Start();
  // "結束程式": ends the program at once.
  void EndAtOnce();

 protected:
  // Closing this window through its title bar before Start would leave the
  // program without a visible window: it ends the program, as "結束程式".
  void closeEvent(QCloseEvent* event) override;

 private:
  EndProgram end_program_;
  std::unique_ptr<ui::MainWindow> main_window_;
  QPushButton* start_button_ = nullptr;
  QPushButton* end_button_ = nullptr;
  bool started_ = false;
};

}  // namespace tesselin::ui
