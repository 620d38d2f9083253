#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <vector>

#include "ui/form1.h"

class QPushButton;

namespace tesselin::ui {

// The instructions window, shown first. Building it builds the main window
// hidden (its group list filled), then sets the instruction texts. It owns
// the main window for the life of the program.
class Form2 : public QWidget {
  Q_OBJECT

 public:
  // `data_folders` and `end_program` are handed to the main window;
  // `end_program` also ends the program from this window.
  Form2(std::vector<std::filesystem::path> data_folders, EndProgram end_program);
  ~Form2() override;

  // The main window, hidden until Start.
  Form1& MainWindow() { return *form1_; }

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
  std::unique_ptr<Form1> form1_;
  QPushButton* command2_ = nullptr;
  QPushButton* command1_ = nullptr;
  bool started_ = false;
};

}  // namespace tesselin::ui
