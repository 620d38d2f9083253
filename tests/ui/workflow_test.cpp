// The two windows driven as a user drives them: typing into the boxes,
// clicking the buttons, answering the message boxes.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <optional>
#include <utility>

#include "tests/support/process.h"
#include "tests/support/window_driver.h"
#include "ui/start_up.h"

using namespace tesselin::ui::testing;

namespace {

// The hand-made distribution files of tests/fixtures.
QByteArray Fixture(const char* name) {
  // Both parts go through PathFromUtf8 because the file names hold Chinese characters, and a
  // std::filesystem::path built straight from char* is read in the local code page on Windows. The
  // bytes come back untouched as a QByteArray, so initTestCase can cut and replace in them before
  // it writes its own files.
  return QByteArray::fromStdString(tesselin::testing::ReadBytes(
      tesselin::PathFromUtf8(TESSELIN_FIXTURES) / tesselin::PathFromUtf8(name)));
}

// The order of the names in these lists is the order in which Texts returns the values, so the
// literal lists in the tests depend on it. Index 0 to 4 is 國文, 英文, 數學, 專一, 專二.
const QStringList kScoreBoxes = ScoreBoxNames();
// Last year's five boxes come first and this year's five after them, each in subject order, so k %
// 5 is the subject of box k.
const QStringList kTopBoxes = TopScoreBoxNames();
// Sixteen cells: five lower bounds, their sum and weighted sum, the same seven for the upper
// bounds, then the weighted total and the summary sentence.
const QStringList kRankCells = RankCellNames();
// Thirteen cells: five lower grade points and their sum, five upper ones and their sum, then the
// summary sentence.
const QStringList kGradeCells = GradePointCellNames();

// The import tests expect this one text whatever went wrong: a bad year, an absent file, a damaged
// file or a folder that cannot be searched.
const QString kImportFailed = QStringLiteral("請輸入正確學群及年度");

}  // namespace

// Qt Test runs the private slots in the order declared, initTestCase first and once; a slot ending
// in _data supplies the rows for the slot of the same name without the ending. The tests share
// only the folder of score files that initTestCase fills. Each test that needs windows builds its
// own ProgramDriver, so no window state passes from one to the next. Environment variables and the
// application name belong to the whole process, so a test that changes them must put them back
// before its first check that can fail.
class WorkflowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();

  void startShowsInstructionsWithMainWindowLoadedHidden();
  void instructionTextsHaveTheirLines();
  void enterOnStartButtonOpensMainWindow();
  void endProgramEndsWithoutMessageOrMainWindow();
  void closingInstructionsWindowEndsProgram();
  void startClosesInstructionsForGood();

  void wholeWorkflowFillsEveryCell();
  void importWritesOnlyTopScoresThatExist();
  void importFailureShowsMessageAndKeepsEverything_data();
  void importFailureShowsMessageAndKeepsEverything();
  void failedImportKeepsConversionEnabled();
  void importStopsAtADataFolderThatCannotBeSearched();
  void userDataFolderIsQtsAppDataLocation_data();
  void userDataFolderIsQtsAppDataLocation();
  void emptyScoresBecomeZero();
  void fullWidthNumbersReadAsTheyShow_data();
  void fullWidthNumbersReadAsTheyShow();
  void scoreOutsideTablesIsRefused_data();
  void scoreOutsideTablesIsRefused();
  void gradePointsReadEachSubjectsTopScore_data();
  void gradePointsReadEachSubjectsTopScore();
  void clearScoresKeepsResults();
  void clearTopScoresThenGradePointsGiveFifteen();
  void enterInTextBoxStartsNothing();
  void buttonsBecomeEnabledInOrder();
  void tabOrder_data();
  void tabOrder();

  void leaveShowsFarewellThenEnds();
  void closingMainWindowEndsWithoutFarewell();

  void missingDisplayIsTold_data();
  void missingDisplayIsTold();
  void programWithoutDisplaySaysSoAndFails();

 private:
  tesselin::testing::ScratchFolder dir_{"tesselin-workflow"};
  // Empty until the last line of initTestCase sets it. The tests hand it to ProgramDriver as the
  // place to look for score files. If initTestCase fails, Qt Test runs none of the tests, so they
  // never see it empty.
  std::filesystem::path folder_;
};

void WorkflowTest::initTestCase() {
  // Done once on the application object that QTEST_MAIN made, before the first ProgramDriver
  // builds a window.
  tesselin::ui::PrepareApplication(*qApp);
  // Last year of 例題群, 100 examinees: 2 scored 95, 3 scored 90, 5 scored
  // 88, 10 scored 85, 30 scored 60 and 50 scored 50 in every subject. This
  // year, 120 examinees: 1 scored 98, 4 scored 92, 6 scored 87, 9 scored 80,
  // 30 scored 70, 50 scored 40 and 20 scored 10.
  const QByteArray last_year = Fixture("1學年度原始成績(例題群).txt");
  const QByteArray this_year = Fixture("2學年度原始成績(例題群).txt");
  // The damaged variants below are cut from these bytes, so an empty fixture has to stop the run
  // here and not show up later as a puzzling import failure.
  QVERIFY(!last_year.isEmpty() && !this_year.isEmpty());
  // A this-year file whose subjects top at 91, 92, 93 and 94; Specialty2
  // has no examinee at all.
  QByteArray tops;
  // Builds 101 lines, score 100 first and 0 last, with five counts in each: 505 fields. Subject k
  // has its single examinee at 91 + k, so each top score differs and a value written to the wrong
  // box is noticed. The fifth subject gets "0" in every line.
  for (int score = 100; score >= 0; --score) {
    for (int k = 0; k < 5; ++k) {
      tops += (k < 4 && score == 91 + k) ? "1" : "0";
      tops += k < 4 ? "," : "\n";
    }
  }
  // The last-year file ends one field short of the 505.
  QByteArray short_text = last_year;
  // Takes off the last three bytes, a comma, a zero and the newline, and the next line puts the
  // newline back. The file still ends like a whole one but holds 504 fields.
  short_text.chop(QByteArrayLiteral(",0\n").size());
  short_text += "\n";
  // The this-year file has a word where a count should be.
  QByteArray bad = this_year;
  // Only the first byte changes, so everything after it still parses. An import that gave up late,
  // after storing part of the data, would be caught by the comparison of the tables.
  bad.replace(0, 1, "x");
  // Each group has a file for year 1 and one for year 2, and in the two damaged groups only one of
  // the pair is bad. That lets a test tell whether the good half was kept when the other half
  // failed.
  const std::pair<const char*, QByteArray> files[] = {
      {"1學年度原始成績(例題群).txt", last_year},
      {"2學年度原始成績(例題群).txt", this_year},
      // A last-year file whose Specialty1 counts are all 0 (its top score
      // does not exist) and whose Specialty2 count is at score 0 only.
      {"1學年度原始成績(匯入例題群).txt", Fixture("1學年度原始成績(匯入例題群).txt")},
      {"2學年度原始成績(匯入例題群).txt", tops},
      {"1學年度原始成績(短檔群).txt", short_text},
      {"2學年度原始成績(短檔群).txt", this_year},
      {"1學年度原始成績(錯字群).txt", last_year},
      {"2學年度原始成績(錯字群).txt", bad},
  };
  for (const auto& [name, text] : files) {
    // WriteBytes has to hand back something that is not empty; on failure the message is the name
    // of the file concerned.
    QVERIFY2(!tesselin::testing::WriteBytes(dir_ / tesselin::PathFromUtf8(name), text.toStdString())
                  .empty(),
             name);
  }
  folder_ = dir_.Path();
}

// Does not call Start: the main window exists and its group list is filled while it is still
// hidden.
void WorkflowTest::startShowsInstructionsWithMainWindowLoadedHidden() {
  ProgramDriver program(folder_);
  program.instructions->show();
  // Waits for the window to be active, not merely exposed, because the focus checks below read the
  // focus of the active window.
  QVERIFY(QTest::qWaitForWindowActive(program.instructions.get()));
  QVERIFY(program.instructions->isVisible());
  QVERIFY(!program.main.isVisible());
  auto* combo = Control<QComboBox>(program.main, names::kGroupBox);
  QStringList groups;
  for (int i = 0; i < combo->count(); ++i) {
    groups << combo->itemText(i);
  }
  // The order matters as well as the names, since the list is compared entry by entry.
  const QStringList expected = {
      "機械群",   "動力機械", "電機類",   "電子類", "化工群",   "土木建築", "設計群",
      "工程管理", "商管群",   "衛生護理", "食品群", "家政幼保", "家政生活", "農業群",
      "外語英語", "外語日語", "餐旅群",   "海事群", "水產群",   "藝術影視", "資管類"};
  QCOMPARE(groups, expected);
  QCOMPARE(combo->currentText(), QStringLiteral("商管群"));
  // 商管群 is shown as text in the edit field while no entry of the list is selected, so code that
  // needs the group has to read the text and not the index.
  QCOMPARE(combo->currentIndex(), -1);
  QCOMPARE(FocusName(), QString::fromLatin1(names::kStartButton));
  // Two presses of Tab go to the end button and back again, which shows that these two buttons are
  // the whole cycle.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(FocusName(), QString::fromLatin1(names::kEndButton));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(FocusName(), QString::fromLatin1(names::kStartButton));
  // Neither showing the window nor moving the focus may count as an end of the program.
  QCOMPARE(program.ends, 0);
}

void WorkflowTest::instructionTextsHaveTheirLines() {
  ProgramDriver program(folder_);
  // split keeps empty parts by default, so the blank lines of the text appear as "" and are
  // compared too.
  const QStringList instruction_lines =
      Control<QLabel>(*program.instructions, names::kInstructionText)->text().split('\n');
  // The full-width blanks at the start of lines and the single blank after ".txt" in the fifth
  // line are part of the expected text; an editor that trims or converts blanks would break the
  // comparison.
  const QStringList expected_instruction_lines = {
      "使用前請確認：",
      "",
      "　　＊文字檔檔名為ＸＸＸ學年度原始成績(類群).txt",
      "",
      "　　＊程式與ＸＸＸ學年度原始成績(類群).txt ",
      "",
      "　　　　位於相同路徑（資料夾）",
      "",
      "",
      "使用方式：",
      "",
      "　　　１.輸入欲使用之類群",
      "",
      "　　　２.輸入成績年度，輸入完畢按下匯入資料",
      "",
      "　　　３.輸入您的統測各科成績，輸入完按下確認輸入",
      "",
      "　　　４.結果將出現於下方"};
  QCOMPARE(instruction_lines.size(), 18);
  QCOMPARE(instruction_lines, expected_instruction_lines);
  const QStringList specialty_note_lines =
      Control<QLabel>(*program.instructions, names::kSpecialtyNote)->text().split('\n');
  const QStringList expected_specialty_note_lines = {"　專一專二請輸入", "　加權前分數",
                                                     "　（滿分１００）"};
  QCOMPARE(specialty_note_lines, expected_specialty_note_lines);
}

void WorkflowTest::enterOnStartButtonOpensMainWindow() {
  ProgramDriver program(folder_);
  program.instructions->show();
  QVERIFY(QTest::qWaitForWindowActive(program.instructions.get()));
  // The key goes to whichever control has the focus, so this also depends on the start button
  // having it when the window opens.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QVERIFY(QTest::qWaitForWindowActive(&program.main));
  QVERIFY(!program.instructions->isVisible());
  // Opening the main window puts the focus in the first box a user has to fill.
  QCOMPARE(FocusName(), QString::fromLatin1(names::kLastYearBox));
  QCOMPARE(program.ends, 0);
}

void WorkflowTest::endProgramEndsWithoutMessageOrMainWindow() {
  ProgramDriver program(folder_);
  BoxAnswerer answerer;
  program.instructions->show();
  // Exposed is enough here: the click is sent straight to the button and does not depend on the
  // focus.
  QVERIFY(QTest::qWaitForWindowExposed(program.instructions.get()));
  QTest::mouseClick(ProgramDriver::Button(*program.instructions, names::kEndButton),
                    Qt::LeftButton);
  QCOMPARE(program.ends, 1);
  // The answerer exists only to prove a negative: ending from the instructions window shows no
  // message box, unlike the leave button of the main window.
  QVERIFY(answerer.Seen().empty());
  QVERIFY(!program.main.isVisible());
}

void WorkflowTest::closingInstructionsWindowEndsProgram() {
  ProgramDriver program(folder_);
  program.instructions->show();
  QVERIFY(QTest::qWaitForWindowExposed(program.instructions.get()));
  // Closing the window by its frame has to count as one end, just as the end button does.
  QVERIFY(program.instructions->close());
  QCOMPARE(program.ends, 1);
  QVERIFY(!program.main.isVisible());
}

void WorkflowTest::startClosesInstructionsForGood() {
  ProgramDriver program(folder_);
  QVERIFY(program.Start());
  QVERIFY(program.main.isVisible());
  QVERIFY(!program.instructions->isVisible());
  QCOMPARE(FocusName(), QString::fromLatin1(names::kLastYearBox));
  // The instructions window goes away here too, yet the program must not end. Closing by the user
  // and closing because of the start button therefore have to be told apart.
  QCOMPARE(program.ends, 0);
}

void WorkflowTest::wholeWorkflowFillsEveryCell() {
  ProgramDriver program(folder_);
  // Made before the first click, because a modal message box would hold up the click that opened
  // it until somebody answers. Here none is expected, which the check of Seen further down
  // confirms.
  BoxAnswerer answerer;
  QVERIFY(program.Start());
  program.TypeImport(QStringLiteral("例題群"), "1", "2");
  program.Click(names::kImportButton);
  QCOMPARE(program.Text(names::kImportStatus), QStringLiteral("匯入成功"));
  QCOMPARE(TextColour(Control<QLabel>(program.main, names::kImportStatus)), QColor(0, 192, 0));
  // The import fills the top-score boxes by itself: 95 and 98 are the highest scores with an
  // examinee in last year's and this year's file.
  QCOMPARE(program.Texts(kTopBoxes),
           QStringList({"95", "95", "95", "95", "95", "98", "98", "98", "98", "98"}));
  QCOMPARE(FocusName(), QString::fromLatin1(names::kScoreBoxes[0]));

  program.TypeScores({"87", "92", "100", "5", "70"});
  program.Click(names::kConvertButton);
  // A lower bound comes from the number who reached the score: 50 reached 70 this year and 50
  // reached 60 last year, so 70 gives 60. The upper bound starts one mark higher and takes one
  // off: 20 reached 71, as 20 reached 85 last year, so 84. The sum 338 is plain, while 398 counts
  // both specialty subjects twice: 88 + 90 + 100 + 2 x 0 + 2 x 60. Likewise 87 + 92 + 100 + 2 x 5
  // + 2 x 70 = 429.
  QCOMPARE(program.Texts(kRankCells),
           QStringList({"88", "90", "100", "0", "60", "338", "398", "89", "94", "99", "0", "84",
                        "366", "450", "加權總分：429", "今年分數 429分，約為去年 398 ~ 450"}));

  // Top score 95 gives band width 6.33, 98 gives 6.53: the lower bounds
  // 88, 90, 100, 0, 60 get 14, 15, 15, 0, 10; the upper bounds 89, 94, 99, 0,
  // 84 get 15, 15, 15, 0, 14; this year's 87, 92, 100, 5, 70 get 14, 15, 15,
  // 1, 11.
  program.Click(names::kGradePointButton);
  // Both bounds are graded against last year's top score and the raw scores against this year's:
  // 84 earns 14 under 95, whose second edge is 82.34, but would earn 13 under 98, whose second
  // edge is 84.94. These sums carry no weights: 14 + 15 + 15 + 0 + 10 = 54, and the raw scores
  // give 14 + 15 + 15 + 1 + 11 = 56.
  QCOMPARE(program.Texts(kGradeCells),
           QStringList({"14", "15", "15", "0", "10", "54", "15", "15", "15", "0", "14", "59",
                        "今年級分： 56級分，約為去年 54 ~ 59 級分"}));
  QVERIFY(answerer.Seen().empty());

  // A second press with the same inputs writes the same texts.
  program.Click(names::kConvertButton);
  // Run again in the same order, conversion first, since the grade points are worked out from the
  // bounds that the conversion gives.
  program.Click(names::kGradePointButton);
  QCOMPARE(program.Text(names::kRankSummary), QStringLiteral("今年分數 429分，約為去年 398 ~ 450"));
  QCOMPARE(program.Text(names::kGradePointSummary),
           QStringLiteral("今年級分： 56級分，約為去年 54 ~ 59 級分"));
  QCOMPARE(program.ends, 0);
}

void WorkflowTest::importWritesOnlyTopScoresThatExist() {
  ProgramDriver program(folder_);
  QVERIFY(program.Start());
  // Marks the two boxes whose subjects have no top score in their files. The marks must outlive
  // the import, which shows that such a box is left alone and neither emptied nor set to 0.
  Retype(program.Box(names::kLastYearTopBoxes[3]), QStringLiteral("舊"));
  Retype(program.Box(names::kThisYearTopBoxes[4]), QStringLiteral("12"));
  // The year is read as a number: "0001" finds the file whose name starts with 1.
  program.TypeImport(QStringLiteral("匯入例題群"), "0001", "2");
  program.Click(names::kImportButton);
  QCOMPARE(program.Text(names::kImportStatus), QStringLiteral("匯入成功"));
  // The fifth value is "0", not a kept mark: a top score of 0 exists when there are examinees at
  // 0, and differs from having no examinee at all.
  QCOMPARE(program.Texts(kTopBoxes),
           QStringList({"99", "99", "97", "舊", "0", "91", "92", "93", "94", "12"}));
  // Entry s counts the examinees with s marks or more, so the values grow from the top down: 2 at
  // 99, 5 at 97 and still 5 at 0, which means nobody scored below 97. Entry 101 lies one past the
  // highest score and holds 0; the upper bound of a score of 100 needs it, because that bound
  // looks one mark higher.
  const tesselin::CumulativeTable& chinese =
      program.main.Tables().Table(tesselin::ExamYear::LastYear, tesselin::Subject::Chinese);
  QVERIFY(chinese[100] == 0.0);
  QVERIFY(chinese[99] == 2.0);
  QVERIFY(chinese[97] == 5.0);
  QVERIFY(chinese[0] == 5.0);
  QVERIFY(chinese[101] == 0.0);
}

void WorkflowTest::importFailureShowsMessageAndKeepsEverything_data() {
  QTest::addColumn<QString>("group");
  QTest::addColumn<QString>("last");
  QTest::addColumn<QString>("now");
  QTest::addColumn<bool>("imported_before");
  // Years left empty are refused like any other text that is not a year, and the conversion button
  // must then stay disabled because nothing was ever imported.
  QTest::newRow("empty years, nothing imported") << QStringLiteral("例題群") << ""
                                                 << "" << false;
  QTest::newRow("year not a number") << QStringLiteral("例題群") << "1a"
                                     << "2" << true;
  QTest::newRow("group without files") << QStringLiteral("商管群") << "1"
                                       << "2" << true;
  // The blank is kept as part of the group name, so the import looks for a file that does not
  // exist; trimming it would make this row succeed.
  QTest::newRow("group with a trailing blank") << QStringLiteral("例題群 ") << "1"
                                               << "2" << true;
  // Last year's file is good and only year 3 is absent. If the import wrote last year's top scores
  // before it looked for this year's file, the 77 typed by the test would turn back into 95.
  QTest::newRow("this year missing") << QStringLiteral("例題群") << "1"
                                     << "3" << true;
  QTest::newRow("last-year file one field short") << QStringLiteral("短檔群") << "1"
                                                  << "2" << true;
  // Starts with nothing imported, so keeping the good last-year file of this group would show as a
  // change from the empty tables.
  QTest::newRow("word in this-year file") << QStringLiteral("錯字群") << "1"
                                          << "2" << false;
}

void WorkflowTest::importFailureShowsMessageAndKeepsEverything() {
  QFETCH(QString, group);
  QFETCH(QString, last);
  QFETCH(QString, now);
  QFETCH(bool, imported_before);
  ProgramDriver program(folder_);
  auto* import_status = Control<QLabel>(program.main, names::kImportStatus);
  // Runs while the box is still open and copies the state of the status label at that moment. Once
  // Click has returned, the label alone could not tell whether it changed before or after the box.
  BoxAnswerer answerer([&](SeenBox& seen) {
    seen.import_status_text = import_status->text();
    seen.import_status_colour = TextColour(import_status);
  });
  QVERIFY(program.Start());
  if (imported_before) {
    program.TypeImport(QStringLiteral("例題群"), "1", "2");
    program.Click(names::kImportButton);
    QCOMPARE(program.Text(names::kImportStatus), QStringLiteral("匯入成功"));
    // Changes one top score by hand to a value that no file gives, so that a failed import
    // rewriting the boxes cannot go unnoticed.
    Retype(program.Box(names::kLastYearTopBoxes[2]), "77");
  }
  // A copy held by value, so the later comparison is against the state before the failing import
  // and not against the live tables.
  const tesselin::ScoreTables tables_before = program.main.Tables();
  const QStringList tops_before = program.Texts(kTopBoxes);
  program.TypeImport(group, last, now);
  program.Click(names::kImportButton);

  QCOMPARE(answerer.Seen().size(), std::size_t{1});
  const SeenBox& seen = answerer.Seen().front();
  QCOMPARE(seen.text, kImportFailed);
  QCOMPARE(seen.title, QStringLiteral("提示訊息"));
  QCOMPARE(seen.icon, QMessageBox::Information);
  QCOMPARE(seen.buttons, QStringList({"確定"}));
  QVERIFY(seen.modal);
  QVERIFY(seen.has_focus);
  // The status was red before the box was shown.
  QCOMPARE(seen.import_status_text, QStringLiteral("匯入失敗"));
  QCOMPARE(seen.import_status_colour, QColor(255, 0, 0));
  QCOMPARE(program.Text(names::kImportStatus), QStringLiteral("匯入失敗"));

  QVERIFY(program.main.Tables() == tables_before);
  QCOMPARE(program.Texts(kTopBoxes), tops_before);
  // A failed import neither enables the conversion nor takes it away: the button stays as the
  // earlier import, or the lack of one, left it.
  QCOMPARE(program.Button(names::kConvertButton)->isEnabled(), imported_before);
  // The box took the activation away, and the focus can be read only when the main window is
  // active again.
  QVERIFY(Reactivate(program.main));
  QCOMPARE(FocusName(), QString::fromLatin1(names::kLastYearBox));
}

// A data folder that cannot be searched (here a loop of symbolic links, which
// no user's rights get past) ends the look-up: the files of the folder after
// it are not read in its place, and the import fails as every import fails.
void WorkflowTest::importStopsAtADataFolderThatCannotBeSearched() {
  // The link's target is its own path, so following it never arrives anywhere and the system
  // reports an error, which is different from a folder that simply lacks the file.
  const std::filesystem::path loop = dir_ / "loop";
  std::error_code error;
  std::filesystem::create_directory_symlink(loop, loop, error);
  if (error) {
    QSKIP("no symbolic link can be made here (Windows without the right to make one)");
  }
  // The second folder holds valid files for this group and both years. The import would succeed if
  // the search went on past the loop, so a failure proves that it stopped.
  ProgramDriver program(std::vector{loop, folder_});
  auto* import_status = Control<QLabel>(program.main, names::kImportStatus);
  BoxAnswerer answerer([&](SeenBox& seen) {
    seen.import_status_text = import_status->text();
    seen.import_status_colour = TextColour(import_status);
  });
  QVERIFY(program.Start());
  program.TypeImport(QStringLiteral("例題群"), "1", "2");
  program.Click(names::kImportButton);
  QCOMPARE(answerer.Seen().size(), std::size_t{1});
  const SeenBox& seen = answerer.Seen().front();
  QCOMPARE(seen.text, kImportFailed);
  QCOMPARE(seen.title, QStringLiteral("提示訊息"));
  QCOMPARE(seen.import_status_text, QStringLiteral("匯入失敗"));
  QCOMPARE(seen.import_status_colour, QColor(255, 0, 0));
  // Compared with freshly made tables, because nothing was imported before in this test.
  QVERIFY(program.main.Tables() == tesselin::ScoreTables{});
  QVERIFY(!program.Button(names::kConvertButton)->isEnabled());
  // Removes the link itself, since std::filesystem::remove does not follow links, so the folder
  // shared with the later tests is as it was.
  std::filesystem::remove(loop, error);
}

// The window and the CLI take the user's data folder from one function of the
// runtime; it gives what Qt's AppDataLocation gives for the program's name.
void WorkflowTest::userDataFolderIsQtsAppDataLocation_data() {
  // "-" stands for unset because an empty value is a case of its own: a variable that is set but
  // empty has its own row, next to the unset one.
  QTest::addColumn<QByteArray>("data_home");  // XDG_DATA_HOME; "-" for unset
  QTest::addColumn<QByteArray>("home");       // HOME; "-" for unset
  QTest::newRow("XDG_DATA_HOME") << QByteArray("/srv/data") << QByteArray("/home/u");
  QTest::newRow("XDG_DATA_HOME unset") << QByteArray("-") << QByteArray("/home/u");
  QTest::newRow("XDG_DATA_HOME empty") << QByteArray("") << QByteArray("/home/u");
  // Doubled slashes and dot parts test whether the path is passed on as written or tidied; the
  // HOME row with similar parts checks the same for the other variable. No expected path is listed
  // in any row, since Qt's own answer is the measure.
  QTest::newRow("XDG_DATA_HOME as written")
      << QByteArray("/srv//data/./x/../") << QByteArray("/home/u");
  QTest::newRow("XDG_DATA_HOME relative") << QByteArray("data") << QByteArray("/home/u");
  QTest::newRow("HOME cleaned") << QByteArray("-") << QByteArray("/home//u/./v/../");
  QTest::newRow("HOME relative") << QByteArray("-") << QByteArray("u");
  QTest::newRow("HOME empty") << QByteArray("-") << QByteArray("");
  QTest::newRow("HOME unset") << QByteArray("-") << QByteArray("-");
  QTest::newRow("HOME of Chinese characters") << QByteArray("-") << QByteArray("/home/王小明");
}

void WorkflowTest::userDataFolderIsQtsAppDataLocation() {
#ifdef _WIN32
  QSKIP("Windows has no XDG_DATA_HOME or HOME to set");
#else
  QFETCH(QByteArray, data_home);
  QFETCH(QByteArray, home);
  const QByteArray old_data_home = qgetenv("XDG_DATA_HOME");
  // qgetenv gives an empty array for an unset variable as well as for an empty one, so this flag
  // is needed to restore the right one of the two.
  const bool had_data_home = qEnvironmentVariableIsSet("XDG_DATA_HOME");
  const QByteArray old_home = qgetenv("HOME");
  const bool had_home = qEnvironmentVariableIsSet("HOME");
  const QString old_name = QCoreApplication::applicationName();
  const auto set = [](const char* name, const QByteArray& value) {
    if (value == "-") {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  };
  set("XDG_DATA_HOME", data_home);
  set("HOME", home);
  // AppDataLocation ends in the application name, so Qt must be given the name that the runtime
  // uses before the two paths can agree. The length is passed along, so the constant needs no
  // terminating zero.
  QCoreApplication::setApplicationName(
      QString::fromUtf8(tesselin::kApplicationName.data(),
                        static_cast<qsizetype>(tesselin::kApplicationName.size())));
  // Both answers are taken under the same changed environment and kept, so that everything can be
  // put back before they are compared.
  const QString qt = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  const std::optional<std::filesystem::path> runtime = tesselin::UserDataFolder();
  // The restoring comes before the checks because QVERIFY and QCOMPARE return from the function on
  // failure; placed after them, it would be skipped and the later tests would run with a foreign
  // HOME.
  QCoreApplication::setApplicationName(old_name);
  set("XDG_DATA_HOME", had_data_home ? old_data_home : QByteArray("-"));
  set("HOME", had_home ? old_home : QByteArray("-"));
  QVERIFY(runtime.has_value());
  QCOMPARE(QString::fromStdString(tesselin::PathToUtf8(*runtime)), qt);
#endif
}

void WorkflowTest::failedImportKeepsConversionEnabled() {
  ProgramDriver program(folder_);
  BoxAnswerer answerer;
  QVERIFY(program.Start());
  program.TypeImport(QStringLiteral("例題群"), "1", "2");
  program.Click(names::kImportButton);
  program.TypeScores({"87", "92", "100", "5", "70"});
  program.Click(names::kConvertButton);
  const QStringList results = program.Texts(kRankCells);
  // There is no file for year 9, so this import fails after a good one.
  program.TypeImport(QStringLiteral("例題群"), "9", "2");
  program.Click(names::kImportButton);
  QCOMPARE(answerer.Seen().size(), std::size_t{1});
  QVERIFY(program.Button(names::kConvertButton)->isEnabled());
  QVERIFY(program.Button(names::kGradePointButton)->isEnabled());
  // The results on screen belong to the earlier import, which is still the one in force.
  QCOMPARE(program.Texts(kRankCells), results);
  // The tables of the earlier import still convert.
  program.Click(names::kConvertButton);
  QCOMPARE(program.Texts(kRankCells), results);
}

void WorkflowTest::emptyScoresBecomeZero() {
  ProgramDriver program(folder_);
  QVERIFY(program.Start());
  program.TypeImport(QStringLiteral("例題群"), "1", "2");
  program.Click(names::kImportButton);
  // "85分" counts as 85 and keeps its text; the empty boxes become "0".
  program.TypeScores({"", "85分", "", "", ""});
  program.Click(names::kConvertButton);
  // Only empty boxes are rewritten. A text such as "85分" is read by its leading number but stays
  // as typed.
  QCOMPARE(program.Texts(kScoreBoxes), QStringList({"0", "85分", "0", "0", "0"}));
  // 0: this year's 120 examinees at 0 or more exceed last year's 100, so
  // nothing is found. 85: T[85] = 11 gives 88 (as 87 does), T[86] = 11 gives
  // 88 - 1.
  QCOMPARE(program.Texts(kRankCells),
           QStringList({"0", "88", "0", "0", "0", "88", "88", "0", "87", "0", "0", "0", "87", "87",
                        "加權總分：85", "今年分數 85分，約為去年 88 ~ 87"}));
}

void WorkflowTest::fullWidthNumbersReadAsTheyShow_data() {
  QTest::addColumn<QStringList>("years");
  QTest::addColumn<QStringList>("scores");
  QTest::addColumn<QStringList>("tops");
  const QStringList years = {"1", "2"};
  // These are the values the import writes by itself, so rows that use them retype what is already
  // there; only the last row really changes the top-score texts.
  const QStringList tops = {"95", "95", "95", "95", "95", "98", "98", "98", "98", "98"};
  QTest::newRow("full-width scores")
      << years << QStringList({"８７", "９２", "１００", "５", "７０"}) << tops;
  QTest::newRow("half and full digits")
      << years << QStringList({"8７", "９2", "10０", "5", "7０"}) << tops;
  QTest::newRow("blanks, point and sign")
      << years
      << QStringList({QStringLiteral("\u3000８７\u3000"), QStringLiteral("\u00A092"), "１００．０",
                      "＋５", QStringLiteral("７０\u2003")})
      << tops;
  QTest::newRow("full-width years") << QStringList({"１", QStringLiteral("２\u3000")})
                                    << QStringList({"87", "92", "100", "5", "70"}) << tops;
  QTest::newRow("full-width top scores")
      << years << QStringList({"87", "92", "100", "5", "70"})
      << QStringList({"９５", "95", "９５．０", "95", "95", "98", "９８", "98", "98", "98"});
}

// Full-width digits, "．" "＋" "－" and blanks of any kind around a number
// read as what they show: every cell is what the ASCII texts give.
void WorkflowTest::fullWidthNumbersReadAsTheyShow() {
  QFETCH(QStringList, years);
  QFETCH(QStringList, scores);
  QFETCH(QStringList, tops);
  ProgramDriver program(folder_);
  BoxAnswerer answerer;
  QVERIFY(program.Start());
  program.TypeImport(QStringLiteral("例題群"), years[0], years[1]);
  program.Click(names::kImportButton);
  QCOMPARE(program.Text(names::kImportStatus), QStringLiteral("匯入成功"));
  program.TypeScores(scores);
  program.Click(names::kConvertButton);
  QCOMPARE(program.Texts(kRankCells),
           QStringList({"88", "90", "100", "0", "60", "338", "398", "89", "94", "99", "0", "84",
                        "366", "450", "加權總分：429", "今年分數 429分，約為去年 398 ~ 450"}));
  // Reading a number must not tidy the user's text: full-width digits and blanks remain in the
  // box.
  QCOMPARE(program.Texts(kScoreBoxes), scores);  // the texts stay as typed
  // Done after the conversion, since the import has filled these boxes and the row's own texts
  // have to replace what it wrote.
  for (int i = 0; i < kTopBoxes.size(); ++i) {
    Retype(program.Box(kTopBoxes[i]), tops[i]);
  }
  program.Click(names::kGradePointButton);
  QCOMPARE(program.Texts(kGradeCells),
           QStringList({"14", "15", "15", "0", "10", "54", "15", "15", "15", "0", "14", "59",
                        "今年級分： 56級分，約為去年 54 ~ 59 級分"}));
  QVERIFY(answerer.Seen().empty());
}

void WorkflowTest::scoreOutsideTablesIsRefused_data() {
  QTest::addColumn<QStringList>("scores");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("box");
  // The upper limit is exclusive: 100.5 itself is the smallest score refused at that end.
  QTest::newRow("國文 100.5") << QStringList({"100.5", "1", "1", "1", "1"})
                              << QStringLiteral(
                                     "國文成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數")
                              << names::kScoreBoxes[0];
  // Just under the lower limit, which is inclusive: -0.5 would still be accepted.
  QTest::newRow("數學 -0.6") << QStringList({"1", "1", "-0.6", "1", "1"})
                             << QStringLiteral(
                                    "數學成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數")
                             << names::kScoreBoxes[2];
  // 1e999 is beyond the largest double, about 1.8e308, and has to be refused as out of range. The
  // empty box beside it checks that the "0" is filled in even when the run is refused.
  QTest::newRow("專二 huge, 專一 empty")
      << QStringList({"1", "1", "1", "", "1e999"})
      << QStringLiteral("專二成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數")
      << names::kScoreBoxes[4];
  // With two bad scores only one box appears, for the first in subject order, and the focus goes
  // to that same subject.
  QTest::newRow("英文 and 專一 both out")
      << QStringList({"1", "101", "1", "-7", "1"})
      << QStringLiteral("英文成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數")
      << names::kScoreBoxes[1];
}

void WorkflowTest::scoreOutsideTablesIsRefused() {
  QFETCH(QStringList, scores);
  QFETCH(QString, message);
  QFETCH(QString, box);
  ProgramDriver program(folder_);
  BoxAnswerer answerer;
  QVERIFY(program.Start());
  program.TypeImport(QStringLiteral("例題群"), "1", "2");
  program.Click(names::kImportButton);
  program.TypeScores(scores);
  program.Click(names::kConvertButton);
  // Exactly one message, even in the row with two scores out of range.
  QCOMPARE(answerer.Seen().size(), std::size_t{1});
  QCOMPARE(answerer.Seen().front().text, message);
  QCOMPARE(answerer.Seen().front().title, QStringLiteral("提示訊息"));
  QCOMPARE(answerer.Seen().front().icon, QMessageBox::Information);
  QVERIFY(answerer.Seen().front().modal);
  QVERIFY(answerer.Seen().front().has_focus);
  // One empty text per rank cell: a refused first run must not leave the valid subjects' results
  // behind.
  QStringList empty;
  for (int i = 0; i < kRankCells.size(); ++i) {
    empty << QString();
  }
  QCOMPARE(program.Texts(kRankCells), empty);
  // Grade points need the bounds of a conversion, and none has succeeded yet.
  QVERIFY(!program.Button(names::kGradePointButton)->isEnabled());
  QVERIFY(Reactivate(program.main));
  // The focus lands in the box that the message speaks of, so the user can correct it at once.
  QCOMPARE(FocusName(), box);
  // Empty boxes were set to "0" before the scores were read.
  for (int k = 0; k < kScoreBoxes.size(); ++k) {
    QCOMPARE(program.Text(kScoreBoxes[k]), scores[k].isEmpty() ? QStringLiteral("0") : scores[k]);
  }

  // After a good run, a refused one leaves its results on screen.
  program.TypeScores({"87", "92", "100", "5", "70"});
  program.Click(names::kConvertButton);
  // Kept to compare with after the second refusal, which must leave all sixteen cells unchanged.
  const QStringList results = program.Texts(kRankCells);
  QCOMPARE(results.first(), QStringLiteral("88"));
  program.TypeScores(scores);
  program.Click(names::kConvertButton);
  QCOMPARE(answerer.Seen().size(), std::size_t{2});
  QCOMPARE(program.Texts(kRankCells), results);
}

void WorkflowTest::gradePointsReadEachSubjectsTopScore_data() {
  QTest::addColumn<int>("subject");
  QTest::addColumn<int>("lower");  // grade point of the lower bound against top 100
  QTest::addColumn<int>("upper");
  QTest::addColumn<int>("now");  // grade point of the raw score against top 100
  // Top 100 gives band width 6.67 and edges 93.33, 86.66, 79.99, ...,
  // 6.61999999999998, -0.05000000000002025; a top of 0 gives 15 to every
  // score of 0 or more. Bounds 88, 90, 100, 0, 60 and 89, 94, 99, 0, 84;
  // raw scores 87, 92, 100, 5, 70.
  QTest::newRow("國文") << 0 << 14 << 14 << 14;
  // The edge 93.33 falls between the two bounds: 90 gets 14 and 94 gets 15, while the raw 92 stays
  // at 14.
  QTest::newRow("英文") << 1 << 14 << 15 << 14;
  QTest::newRow("數學") << 2 << 15 << 15 << 15;
  // A bound of 0 gets 1 here because the last edge, -0.05, lies just below it. Against a top of 95
  // the fifteenth edge is 95 - 15 x 6.33 = 0.05, just above 0, and the same bound gets 0.
  QTest::newRow("專一") << 3 << 1 << 1 << 1;
  QTest::newRow("專二") << 4 << 10 << 13 << 11;
}

void WorkflowTest::gradePointsReadEachSubjectsTopScore() {
  QFETCH(int, subject);
  QFETCH(int, lower);
  QFETCH(int, upper);
  QFETCH(int, now);
  ProgramDriver program(folder_);
  QVERIFY(program.Start());
  program.TypeImport(QStringLiteral("例題群"), "1", "2");
  program.Click(names::kImportButton);
  program.TypeScores({"87", "92", "100", "5", "70"});
  program.Click(names::kConvertButton);
  for (int k = 0; k < kTopBoxes.size(); ++k) {
    // Gives the subject under test a top of 100 in both years and the other four a top of 0.
    // Reading another subject's box would then yield 15 where the row expects its own value, or
    // the reverse.
    Retype(program.Box(kTopBoxes[k]), k % 5 == subject ? "100" : "0");
  }
  program.Click(names::kGradePointButton);
  QStringList expected;
  for (const int grade : {lower, upper}) {
    for (int k = 0; k < 5; ++k) {
      // The four subjects with top 0 give 15 each, which is the 60 added to the sums here and in
      // the summary. For 專二 the lower sum is 60 + 10 = 70.
      expected << QString::number(k == subject ? grade : 15);
    }
    expected << QString::number(60 + grade);
  }
  expected << QStringLiteral("今年級分： %1級分，約為去年 %2 ~ %3 級分")
                  .arg(60 + now)
                  .arg(60 + lower)
                  .arg(60 + upper);
  QCOMPARE(program.Texts(kGradeCells), expected);
}

void WorkflowTest::clearScoresKeepsResults() {
  ProgramDriver program(folder_);
  QVERIFY(program.Start());
  program.TypeImport(QStringLiteral("例題群"), "1", "2");
  program.Click(names::kImportButton);
  program.TypeScores({"87", "92", "100", "5", "70"});
  program.Click(names::kConvertButton);
  program.Click(names::kGradePointButton);
  const QStringList rank = program.Texts(kRankCells);
  const QStringList grade = program.Texts(kGradeCells);
  const QStringList tops = program.Texts(kTopBoxes);
  program.Click(names::kClearScoresButton);
  // Only the five score boxes are emptied. The checks below confirm that results, top scores,
  // years and enabled buttons all remain, so what is on screen may belong to scores no longer
  // shown.
  QCOMPARE(program.Texts(kScoreBoxes), QStringList({"", "", "", "", ""}));
  QCOMPARE(FocusName(), QString::fromLatin1(names::kScoreBoxes[0]));
  QCOMPARE(program.Texts(kRankCells), rank);
  QCOMPARE(program.Texts(kGradeCells), grade);
  QCOMPARE(program.Texts(kTopBoxes), tops);
  QCOMPARE(Control<QLineEdit>(program.main, names::kLastYearBox)->text(), QStringLiteral("1"));
  QVERIFY(program.Button(names::kConvertButton)->isEnabled());
  QVERIFY(program.Button(names::kGradePointButton)->isEnabled());
}

void WorkflowTest::clearTopScoresThenGradePointsGiveFifteen() {
  ProgramDriver program(folder_);
  QVERIFY(program.Start());
  program.TypeImport(QStringLiteral("例題群"), "1", "2");
  program.Click(names::kImportButton);
  program.TypeScores({"87", "92", "100", "5", "70"});
  program.Click(names::kConvertButton);
  program.Click(names::kGradePointButton);
  const QStringList rank = program.Texts(kRankCells);
  const QStringList grade = program.Texts(kGradeCells);
  const tesselin::ScoreTables tables = program.main.Tables();
  program.Click(names::kClearTopScoresButton);
  QStringList empty;
  for (int i = 0; i < kTopBoxes.size(); ++i) {
    empty << QString();
  }
  QCOMPARE(program.Texts(kTopBoxes), empty);
  QCOMPARE(FocusName(), QString::fromLatin1(names::kLastYearTopBoxes[0]));
  // Clearing the top scores does not recalculate anything: the old grade points stay until the
  // button is pressed again.
  QCOMPARE(program.Texts(kGradeCells), grade);
  QCOMPARE(program.Texts(kRankCells), rank);
  // The tables hold the imported counts and do not depend on the top-score boxes, so a conversion
  // is still possible without a new import.
  QVERIFY(program.main.Tables() == tables);
  auto* grade_point_button = program.Button(names::kGradePointButton);
  QVERIFY(grade_point_button->isEnabled());
  // Empty top scores read as 0: every score of 0 or more gets 15.
  program.Click(names::kGradePointButton);
  QCOMPARE(program.Texts(kGradeCells),
           QStringList({"15", "15", "15", "15", "15", "75", "15", "15", "15", "15", "15", "75",
                        "今年級分： 75級分，約為去年 75 ~ 75 級分"}));
  // Edited top scores take effect at the next press: top 100 puts 88 in 14.
  Retype(program.Box(names::kLastYearTopBoxes[0]), "100");
  // Only last year's 國文 changed: 88 is below 93.33 and gets 14, the other four stay at 15, so the
  // sum is 14 + 60 = 74.
  program.Click(names::kGradePointButton);
  QCOMPARE(program.Text(names::kLowerGradePointCells[0]), QStringLiteral("14"));
  QCOMPARE(program.Text(names::kLowerGradePointTotalCell), QStringLiteral("74"));
}

void WorkflowTest::enterInTextBoxStartsNothing() {
  ProgramDriver program(folder_);
  BoxAnswerer answerer;
  QVERIFY(program.Start());
  program.TypeImport(QStringLiteral("例題群"), "1", "2");
  QTest::keyClick(program.Box(names::kThisYearBox), Qt::Key_Return);
  QTest::keyClick(program.Box(names::kThisYearBox), Qt::Key_Enter);
  // Still empty, so Return and Enter did not even start an import: a failed one would have left
  // its own text here.
  QCOMPARE(program.Text(names::kImportStatus), QString());
  QVERIFY(!program.Button(names::kConvertButton)->isEnabled());
  // An editable QComboBox by default adds the typed text to its list on Return. 例題群 is not one of
  // the 21 groups, so an added entry would show in the count.
  QTest::keyClick(Control<QComboBox>(program.main, names::kGroupBox)->lineEdit(), Qt::Key_Return);
  QCOMPARE(Control<QComboBox>(program.main, names::kGroupBox)->count(), 21);
  program.Click(names::kImportButton);
  program.TypeScores({"87", "92", "100", "5", "70"});
  QTest::keyClick(program.Box(names::kScoreBoxes[4]), Qt::Key_Return);
  // Valid scores and a finished import are in place, so an empty total means that the key started
  // nothing and not that a run was refused.
  QCOMPARE(program.Text(names::kWeightedTotal), QString());
  QVERIFY(answerer.Seen().empty());
  // A default button would be pressed by Enter from other controls of a dialog, and this checks
  // the property on each button, including those the key presses above do not reach.
  for (QPushButton* button : program.main.findChildren<QPushButton*>()) {
    QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
  }
  // Enter on a button that has the focus presses that button.
  auto* convert_button = program.Button(names::kConvertButton);
  // The same key that did nothing in the score box converts here, so what counts is which control
  // has the focus.
  convert_button->setFocus();
  QTest::keyClick(convert_button, Qt::Key_Return);
  QCOMPARE(program.Text(names::kWeightedTotal), QStringLiteral("加權總分：429"));
}

void WorkflowTest::buttonsBecomeEnabledInOrder() {
  ProgramDriver program(folder_);
  BoxAnswerer answerer;
  QVERIFY(program.Start());
  // Returns the names in the order of the list inside, so the expected lists must follow that
  // order as well: convert second, grade points last.
  const auto enabled = [&] {
    QStringList names;
    for (const char* name :
         {names::kImportButton, names::kConvertButton, names::kClearScoresButton,
          names::kLeaveButton, names::kClearTopScoresButton, names::kGradePointButton}) {
      if (program.Button(name)->isEnabled()) {
        names << QString::fromLatin1(name);
      }
    }
    return names;
  };
  // These four do not depend on any data; the other two wait for an import and for a conversion.
  const QStringList always = {names::kImportButton, names::kClearScoresButton, names::kLeaveButton,
                              names::kClearTopScoresButton};
  QCOMPARE(enabled(), always);
  // This year's box is left empty, so the import fails and the answerer closes its message; the
  // set of enabled buttons must not grow.
  program.TypeImport(QStringLiteral("例題群"), "1", "");
  program.Click(names::kImportButton);
  QCOMPARE(enabled(), always);
  program.Click(names::kClearScoresButton);
  program.Click(names::kClearTopScoresButton);
  QCOMPARE(enabled(), always);
  program.TypeImport(QStringLiteral("例題群"), "1", "2");
  program.Click(names::kImportButton);
  QCOMPARE(enabled(),
           QStringList({names::kImportButton, names::kConvertButton, names::kClearScoresButton,
                        names::kLeaveButton, names::kClearTopScoresButton}));
  program.TypeScores({"87", "92", "100", "5", "70"});
  program.Click(names::kConvertButton);
  const QStringList all = {names::kImportButton,         names::kConvertButton,
                           names::kClearScoresButton,    names::kLeaveButton,
                           names::kClearTopScoresButton, names::kGradePointButton};
  QCOMPARE(enabled(), all);
  // Once enabled, a button stays so: neither a failed import nor the clear buttons take the
  // conversion or the grade points back.
  program.TypeImport(QStringLiteral("例題群"), "", "2");
  program.Click(names::kImportButton);
  program.Click(names::kClearScoresButton);
  program.Click(names::kClearTopScoresButton);
  program.Click(names::kGradePointButton);
  QCOMPARE(enabled(), all);
}

void WorkflowTest::tabOrder_data() {
  using namespace names;
  QTest::addColumn<QString>("window");
  // How far the program is taken first: 0 is freshly opened, 1 after an import, 2 after a
  // conversion as well. Each stage enables one more button.
  QTest::addColumn<int>("stage");
  QTest::addColumn<QStringList>("chain");
  QTest::addColumn<QStringList>("pressed");
  // The written order: the top-score boxes run from right to left within
  // each row, last year's row first.
  const QStringList main =
      Names({kLastYearBox, kThisYearBox, kImportButton}) + Names(names::kScoreBoxes) +
      Names({kConvertButton, kClearScoresButton, kLeaveButton, kGroupBox}) +
      Names({kLastYearTopBoxes[4], kLastYearTopBoxes[3], kLastYearTopBoxes[2], kLastYearTopBoxes[1],
             kLastYearTopBoxes[0], kThisYearTopBoxes[4], kThisYearTopBoxes[3], kThisYearTopBoxes[2],
             kThisYearTopBoxes[1], kThisYearTopBoxes[0]}) +
      Names({kClearTopScoresButton, kGradePointButton});
  // Tab passes over the buttons that are disabled, and comes back round to
  // the first control.
  const auto pressed = [&main](QStringList disabled) {
    QStringList order = main;
    for (const QString& name : disabled) {
      order.removeOne(name);
    }
    return order << main.front();
  };
  QTest::newRow("main window at start")
      << Name(kMainWindow) << 0 << main << pressed(Names({kConvertButton, kGradePointButton}));
  QTest::newRow("main window after import")
      << Name(kMainWindow) << 1 << main << pressed(Names({kGradePointButton}));
  QTest::newRow("main window after conversion") << Name(kMainWindow) << 2 << main << pressed({});
  QTest::newRow("instructions window")
      << Name(kInstructionsWindow) << 0 << Names({kStartButton, kEndButton})
      << Names({kStartButton, kEndButton, kStartButton});
}

// The focus chain holds every control that can take the focus, each once, in
// the written order; pressing Tab from the first visits those that are
// enabled, in that order.
void WorkflowTest::tabOrder() {
  QFETCH(QString, window);
  QFETCH(int, stage);
  QFETCH(QStringList, chain);
  QFETCH(QStringList, pressed);
  ProgramDriver program(folder_);
  QWidget* form = program.instructions.get();
  if (window == Name(names::kMainWindow)) {
    QVERIFY(program.Start());
    form = &program.main;
  } else {
    program.instructions->show();
    QVERIFY(QTest::qWaitForWindowActive(program.instructions.get()));
  }
  // The stages build on each other: stage 2 passes through the import too, since the conversion
  // button is disabled without it.
  if (stage >= 1) {
    program.TypeImport(QStringLiteral("例題群"), "1", "2");
    program.Click(names::kImportButton);
  }
  if (stage >= 2) {
    program.TypeScores({"87", "92", "100", "5", "70"});
    program.Click(names::kConvertButton);
  }
  QWidget* first = Control<QWidget>(*form, chain.front());
  QVERIFY(first != nullptr);
  // Compares the whole chain, disabled controls included, so a wrongly placed button is found even
  // at a stage where Tab would skip it.
  QCOMPARE(FocusChain(*form, first), chain);
  // The clicks above may have moved the focus, so the walk is started from a known control.
  first->setFocus();
  QStringList seen = {FocusName()};
  // Starts at 1 because the control that already has the focus is the first entry; each further
  // entry takes one press of Tab.
  for (int i = 1; i < pressed.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen << FocusName();
  }
  QCOMPARE(seen, pressed);
}

void WorkflowTest::leaveShowsFarewellThenEnds() {
  ProgramDriver program(folder_);
  // Notes the number of ends while the farewell is still open. A value of 0 there and 1 afterwards
  // shows that the program waits for the answer before it ends.
  BoxAnswerer answerer([&](SeenBox& seen) { seen.ends_while_open = program.ends; });
  QVERIFY(program.Start());
  program.Click(names::kLeaveButton);
  QCOMPARE(answerer.Seen().size(), std::size_t{1});
  const SeenBox& seen = answerer.Seen().front();
  QCOMPARE(seen.text, QStringLiteral("試算結果，僅供參考\n感謝您的使用！"));
  QCOMPARE(seen.title, QStringLiteral("關閉系統"));
  QCOMPARE(seen.icon, QMessageBox::Information);
  QCOMPARE(seen.buttons, QStringList({"確定"}));
  QVERIFY(seen.modal);
  QVERIFY(seen.has_focus);
  QCOMPARE(seen.ends_while_open, 0);
  QCOMPARE(program.ends, 1);
}

void WorkflowTest::closingMainWindowEndsWithoutFarewell() {
  ProgramDriver program(folder_);
  BoxAnswerer answerer;
  QVERIFY(program.Start());
  // The farewell belongs to the leave button; closing the window by its frame ends the program
  // once and says nothing.
  QVERIFY(program.main.close());
  QCOMPARE(program.ends, 1);
  QVERIFY(answerer.Seen().empty());
}

void WorkflowTest::missingDisplayIsTold_data() {
  QTest::addColumn<QByteArray>("platform");
  QTest::addColumn<QByteArray>("display");
  QTest::addColumn<QByteArray>("wayland");
  QTest::addColumn<bool>("missing");
  // QByteArray() is null and means unset, while QByteArray("") is empty but not null and means set
  // to nothing. Both count as no display.
  QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << true;
  QTest::newRow("empty DISPLAY") << QByteArray() << QByteArray("") << QByteArray() << true;
  QTest::newRow("X display") << QByteArray() << QByteArray(":0") << QByteArray() << false;
  QTest::newRow("Wayland display")
      << QByteArray() << QByteArray() << QByteArray("wayland-0") << false;
  QTest::newRow("offscreen") << QByteArray("offscreen") << QByteArray() << QByteArray() << false;
  // A platform named outright decides which variable is needed: xcb asks for DISPLAY even though a
  // Wayland display is there, and the next row has the opposite case.
  QTest::newRow("xcb without DISPLAY")
      << QByteArray("xcb") << QByteArray() << QByteArray("wayland-0") << true;
  QTest::newRow("wayland without WAYLAND_DISPLAY")
      << QByteArray("wayland") << QByteArray(":0") << QByteArray() << true;
}

void WorkflowTest::missingDisplayIsTold() {
  QFETCH(QByteArray, platform);
  QFETCH(QByteArray, display);
  QFETCH(QByteArray, wayland);
  QFETCH(bool, missing);
#if defined(_WIN32) || defined(__APPLE__)
  QSKIP("Windows and macOS always have a display");
#endif
  const QByteArray saved_platform = qgetenv("QT_QPA_PLATFORM");
  const QByteArray saved_display = qgetenv("DISPLAY");
  const QByteArray saved_wayland = qgetenv("WAYLAND_DISPLAY");
  const auto set = [](const char* name, const QByteArray& value) {
    // Tests isNull and not isEmpty, as the row with an empty DISPLAY has to reach qputenv.
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  };
  set("QT_QPA_PLATFORM", platform);
  set("DISPLAY", display);
  set("WAYLAND_DISPLAY", wayland);
  // The answer is stored and compared only after the variables are back, because a failing
  // QCOMPARE leaves the function at once.
  const bool told = tesselin::ui::MissingDisplayReason().has_value();
  set("QT_QPA_PLATFORM", saved_platform.isEmpty() ? QByteArray() : saved_platform);
  set("DISPLAY", saved_display.isEmpty() ? QByteArray() : saved_display);
  set("WAYLAND_DISPLAY", saved_wayland.isEmpty() ? QByteArray() : saved_wayland);
  QCOMPARE(told, missing);
}

void WorkflowTest::programWithoutDisplaySaysSoAndFails() {
#if defined(_WIN32) || defined(__APPLE__)
  QSKIP("Windows and macOS always have a display");
#else
  // Runs the real program as a separate process, so its exit code and both output streams can be
  // checked, which the windows built inside this test cannot show.
  const tesselin::testing::ProcessResult run = tesselin::testing::RunProcess(
      TESSELIN_PROGRAM, {}, "", {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"});
  QCOMPARE(run.exit_code, 1);  // -1 when it did not exit normally
  QCOMPARE(run.out, std::string());
  const QByteArray error = QByteArray::fromStdString(run.err);
  // One line exactly: it begins with the program's name, ends with a newline, and that newline is
  // the only one. If the check fails, the text received is printed.
  QVERIFY2(error.startsWith("tesselin: ") && error.endsWith('\n') && error.count('\n') == 1,
           error.constData());
#endif
}

QTEST_MAIN(WorkflowTest)
#include "workflow_test.moc"
