#pragma once

#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/score_tables.h"
#include "core/subjects.h"
#include "ui/controls.h"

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
// its written name (ui/control_names.h) as object name. The handlers only
// read control texts, call the core and write texts back.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Builds the window hidden and fills its group list. The import looks for
  // each distribution file in `data_folders`, in order (the program's own
  // folder, the user's data folder and the shared samples in the real
  // program). `end_program` is called to end the program.
  MainWindow(std::vector<std::filesystem::path> data_folders, EndProgram end_program);
  ~MainWindow() override;

  // The tables of the last successful import (all 0 before any).
  const ScoreTables& Tables() const { return tables_; }

  // The button handlers, named by the button whose click runs them: 匯入資料,
  // the two 開始換算 (of the scores and of the top scores), the two 清除重填,
  // and 結束離開.
  void ImportClicked();
  void ConvertClicked();
  void GradePointClicked();
  void ClearScoresClicked();
  void ClearTopScoresClicked();
  void LeaveClicked();

 protected:
  // Closing the window through its title bar ends the program, without the
  // farewell box.
  void closeEvent(QCloseEvent* event) override;
  // The first show fits the texts to the faces actually used
  // (FitToFaces); loading the window hidden measures no text.
  void showEvent(QShowEvent* event) override;

 private:
  // Keeps the controls that the handlers read and write.
  void FindControls(const ControlMap& controls);
  // Draws the grids' column captions smaller where a substitute face is
  // wider than their cells, and sets the red word of the notice into its
  // gap.
  void FitToFaces();

  std::vector<std::filesystem::path> data_folders_;
  EndProgram end_program_;
  ScoreTables tables_;

  QComboBox* group_list_ = nullptr;
  QLineEdit* last_year_box_ = nullptr;
  QLineEdit* this_year_box_ = nullptr;
  QPushButton* import_button_ = nullptr;
  QLabel* import_status_ = nullptr;
  std::array<QLineEdit*, kSubjectCount> score_boxes_{};
  QLabel* weighted_total_ = nullptr;
  QPushButton* convert_button_ = nullptr;
  QPushButton* clear_scores_button_ = nullptr;
  std::array<QLineEdit*, kSubjectCount> last_year_top_boxes_{};
  std::array<QLineEdit*, kSubjectCount> this_year_top_boxes_{};
  QPushButton* grade_point_button_ = nullptr;
  QPushButton* clear_top_scores_button_ = nullptr;
  std::array<QLabel*, kSubjectCount> lower_bound_cells_{};
  std::array<QLabel*, kSubjectCount> upper_bound_cells_{};
  QLabel* lower_total_cell_ = nullptr;
  QLabel* weighted_lower_total_cell_ = nullptr;
  QLabel* upper_total_cell_ = nullptr;
  QLabel* weighted_upper_total_cell_ = nullptr;
  QLabel* rank_summary_ = nullptr;
  std::array<QLabel*, kSubjectCount> lower_grade_point_cells_{};
  std::array<QLabel*, kSubjectCount> upper_grade_point_cells_{};
  QLabel* lower_grade_point_total_cell_ = nullptr;
  QLabel* upper_grade_point_total_cell_ = nullptr;
  QLabel* grade_point_summary_ = nullptr;
  QPushButton* leave_button_ = nullptr;
  QLabel* notice_ = nullptr;
  QLabel* notice_word_ = nullptr;
  std::vector<QLabel*> column_captions_;
  bool fitted_to_faces_ = false;
};

}  // namespace tesselin::ui
