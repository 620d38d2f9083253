#pragma once

#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/score_tables.h"
#include "core/subjects.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tesselin::ui {

// Ends the whole program at once (the real program leaves its event loop;
// tests record the call instead).
using EndProgram = std::function<void()>;

// The main window: the group, the years and the import; the raw scores and
// the rank-equivalent conversion; the top scores and the grade-point
// conversion; both result grids; clearing and leaving. Every control carries
// its name as object name. The handlers only read control texts, call the
// core and write texts back.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  // Builds the window hidden and fills its group list. The import looks for
  // each distribution file in `data_folders`, in order (the program's own
  // folder, the user's data folder and the shared samples in the real
  // program). `end_program` is called to end the program.
  Form1(std::vector<std::filesystem::path> data_folders, EndProgram end_program);
  ~Form1() override;

  // The tables of the last successful import (all 0 before any).
  const ScoreTables& Tables() const { return tables_; }

  // The button handlers, as their clicks run them.
  void Import();
  void ConvertRanks();
  void ConvertGradePoints();
  void ClearScores();
  void ClearTopScores();
  void Leave();

 protected:
  // Closing the window through its title bar ends the program, without the
  // farewell box.
  void closeEvent(QCloseEvent* event) override;
  // The first show sets the red word of the notice into its gap.
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void SetTabOrder();
  void AlignNotice();

  std::vector<std::filesystem::path> data_folders_;
  EndProgram end_program_;
  ScoreTables tables_;

  QComboBox* combo1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QPushButton* command1_ = nullptr;
  QLabel* label33_ = nullptr;
  std::array<QLineEdit*, kSubjectCount> scores_{};  // t1..t5
  QLabel* label32_ = nullptr;
  QPushButton* command2_ = nullptr;
  QPushButton* command3_ = nullptr;
  std::array<QLineEdit*, kSubjectCount> last_tops_{};  // tt1..tt5
  std::array<QLineEdit*, kSubjectCount> this_tops_{};  // tt6..tt10
  QPushButton* command6_ = nullptr;
  QPushButton* command5_ = nullptr;
  std::array<QLabel*, kSubjectCount> lower_{};  // Label16..Label20
  std::array<QLabel*, kSubjectCount> upper_{};  // Label22..Label26
  QLabel* label21_ = nullptr;
  QLabel* label30_ = nullptr;
  QLabel* label27_ = nullptr;
  QLabel* label31_ = nullptr;
  QLabel* label28_ = nullptr;
  std::array<QLabel*, kSubjectCount> lower_points_{};  // Label55..Label51
  std::array<QLabel*, kSubjectCount> upper_points_{};  // Label49..Label45
  QLabel* label50_ = nullptr;
  QLabel* label44_ = nullptr;
  QLabel* label64_ = nullptr;
  QPushButton* command4_ = nullptr;
  QLabel* label41_ = nullptr;
  QLabel* label43_ = nullptr;
  bool notice_aligned_ = false;
};

}  // namespace tesselin::ui
