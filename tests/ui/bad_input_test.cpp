// Bad input through the window's import: the shared table of bad files and
// bad texts, each imported by 匯入資料 onto a window that holds an earlier
// import and a finished conversion. A case that fails shows its one box and
// leaves the window (and the tables behind it) as it was; a case that
// imports says so and fills the top scores.

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/bad_inputs.h"
#include "tests/support/window_driver.h"
#include "ui/start_up.h"

using namespace tesselin::ui::testing;
using tesselin::ScoreTables;
namespace cases = tesselin::testing;

namespace {

const QStringList kScoreBoxes = ScoreBoxNames();
const QStringList kTopBoxes = TopScoreBoxNames();
const QStringList kRankCells = RankCellNames();
// The scores of every conversion, before and after the case's import.
const QStringList kScores = {"60", "71", "45", "88", "30"};

// The earlier import: a good pair under its own group and years.
const std::string kBaseGroup = "基準群";
const std::string kBaseLastYear = "200";
const std::string kBaseThisYear = "201";

// Where a file case lies: its group and years, as typed.
const std::string kBadGroup = "壞檔群";
const std::string kBadLastYear = "114";
const std::string kBadThisYear = "115";

const std::vector<cases::FileCase>& FileTable() {
  static const std::vector<cases::FileCase> table = cases::FileCases();
  return table;
}

const std::vector<cases::TextCase>& TextTable() {
  static const std::vector<cases::TextCase> table = cases::TextCases();
  return table;
}

// Enters `text` into a text box (or an editable combo box) as a user does:
// typed, or pasted where it holds a character no key types into a box (a
// tab moves the focus instead).
void Enter(QWidget* box, const QString& text) {
  bool typeable = true;
  for (const QChar c : text) {
    typeable = typeable && c.unicode() >= 0x20;
  }
  if (typeable) {
    Retype(box, text);
    return;
  }
  QWidget* target = box;
  if (auto* combo = qobject_cast<QComboBox*>(box)) {
    target = combo->lineEdit();
  }
  QApplication::clipboard()->setText(text);
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_Delete);
  QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

// Enters the group and the two years into the main window; true when the
// boxes then hold them.
bool EnterImport(ProgramDriver& program, const std::string& group, const std::string& last,
                 const std::string& now) {
  auto* group_box = Control<QComboBox>(program.main, names::kGroupBox);
  auto* last_year_box = program.Box(names::kLastYearBox);
  auto* this_year_box = program.Box(names::kThisYearBox);
  Enter(group_box, QString::fromStdString(group));
  Enter(last_year_box, QString::fromStdString(last));
  Enter(this_year_box, QString::fromStdString(now));
  return group_box->currentText() == QString::fromStdString(group) &&
         last_year_box->text() == QString::fromStdString(last) &&
         this_year_box->text() == QString::fromStdString(now);
}

// The program on its own data folder with every message box answered; what
// the import status showed while a box was open is kept with the box.
struct Window {
  explicit Window(const std::filesystem::path& folder)
      : program(folder), answerer([this](SeenBox& seen) {
          seen.import_status_text = program.Text(names::kImportStatus);
          seen.import_status_colour =
              TextColour(Control<QLabel>(program.main, names::kImportStatus));
        }) {}

  ProgramDriver program;
  BoxAnswerer answerer;
};

}  // namespace

class BadInputTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void cleanup();

  void badFileThroughImportButton_data();
  void badFileThroughImportButton();
  void badTextsThroughImportButton_data();
  void badTextsThroughImportButton();

 private:
  // Builds the window on `folder`, imports the good pair and converts
  // kScores; records what the window then shows.
  void PrepareWindow(const std::filesystem::path& folder);
  // Presses 匯入資料 and checks its outcome: the one box and a window as it
  // was for a failure; the status, the focus, the tables `imported` and
  // their top scores for a success.
  void ImportAndCheck(bool fails, const std::optional<ScoreTables>& imported);

  std::optional<Window> window_;
  ScoreTables tables_before_;
  QStringList tops_before_;
  QStringList cells_before_;
};

void BadInputTest::initTestCase() {
  tesselin::ui::PrepareApplication(*qApp);
}

void BadInputTest::cleanup() {
  window_.reset();
}

void BadInputTest::PrepareWindow(const std::filesystem::path& folder) {
  QVERIFY(!folder.empty());
  QVERIFY(!cases::WriteBytes(cases::DistributionFile(folder, kBaseLastYear, kBaseGroup),
                             cases::GoodText(11))
               .empty());
  QVERIFY(!cases::WriteBytes(cases::DistributionFile(folder, kBaseThisYear, kBaseGroup),
                             cases::GoodText(17))
               .empty());
  window_.emplace(folder);
  Window& window = *window_;
  QVERIFY(window.program.Start());
  QVERIFY(EnterImport(window.program, kBaseGroup, kBaseLastYear, kBaseThisYear));
  window.program.Click(names::kImportButton);
  QCOMPARE(window.program.Text(names::kImportStatus), QStringLiteral("匯入成功"));
  window.program.TypeScores(kScores);
  window.program.Click(names::kConvertButton);
  QCOMPARE(window.answerer.Seen().size(), std::size_t{0});
  tables_before_ = window.program.main.Tables();
  tops_before_ = window.program.Texts(kTopBoxes);
  cells_before_ = window.program.Texts(kRankCells);
  QVERIFY(!(tables_before_ == ScoreTables{}));
  QVERIFY(!cells_before_.contains(QString()));
}

void BadInputTest::ImportAndCheck(bool fails, const std::optional<ScoreTables>& imported) {
  Window& window = *window_;
  auto* import_status = Control<QLabel>(window.program.main, names::kImportStatus);
  window.program.Click(names::kImportButton);

  if (!fails) {
    QCOMPARE(window.answerer.Seen().size(), std::size_t{0});
    QCOMPARE(import_status->text(), QStringLiteral("匯入成功"));
    QCOMPARE(TextColour(import_status), QColor(0, 192, 0));
    QVERIFY(Reactivate(window.program.main));
    QCOMPARE(FocusName(), QString::fromLatin1(names::kScoreBoxes[0]));
    QVERIFY(imported.has_value());
    QVERIFY2(window.program.main.Tables() == *imported, "the tables are not those of the files");
    // Each top score that exists is written; a box of a subject without
    // examinees keeps its text.
    const tesselin::TopScores tops = tesselin::TopScoresOf(*imported);
    QStringList expected;
    for (std::size_t year = 0; year < tops.size(); ++year) {
      for (std::size_t k = 0; k < tops[year].size(); ++k) {
        const std::optional<int> top = tops[year][k];
        expected << (top ? QString::number(*top)
                         : tops_before_[static_cast<qsizetype>(year * tops[year].size() + k)]);
      }
    }
    QCOMPARE(window.program.Texts(kTopBoxes), expected);
    QVERIFY(window.program.Button(names::kConvertButton)->isEnabled());
    QCOMPARE(window.program.ends, 0);
    return;
  }

  QCOMPARE(window.answerer.Seen().size(), std::size_t{1});
  const SeenBox& seen = window.answerer.Seen().front();
  QCOMPARE(seen.text, QStringLiteral("請輸入正確學群及年度"));
  QCOMPARE(seen.title, QStringLiteral("提示訊息"));
  QCOMPARE(seen.icon, QMessageBox::Information);
  QCOMPARE(seen.buttons, QStringList({"確定"}));
  QVERIFY(seen.modal);
  // The status was red before the box was shown, and stays so.
  QCOMPARE(seen.import_status_text, QStringLiteral("匯入失敗"));
  QCOMPARE(seen.import_status_colour, QColor(255, 0, 0));
  QCOMPARE(import_status->text(), QStringLiteral("匯入失敗"));
  QCOMPARE(TextColour(import_status), QColor(255, 0, 0));
  QVERIFY(Reactivate(window.program.main));
  QCOMPARE(FocusName(), QString::fromLatin1(names::kLastYearBox));
  QCOMPARE(window.program.Texts(kTopBoxes), tops_before_);
  QCOMPARE(window.program.Texts(kRankCells), cells_before_);
  QCOMPARE(window.program.Texts(kScoreBoxes), kScores);
  QVERIFY(window.program.Button(names::kConvertButton)->isEnabled());
  QVERIFY2(window.program.main.Tables() == tables_before_, "a failed import changed the tables");

  // The tables of the earlier import still convert, to the same cells.
  window.program.ClearRankCells();
  window.program.Click(names::kConvertButton);
  QCOMPARE(window.answerer.Seen().size(), std::size_t{1});
  QCOMPARE(window.program.Texts(kRankCells), cells_before_);
  QCOMPARE(window.program.ends, 0);
}

void BadInputTest::badFileThroughImportButton_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("file");  // 1: the case is last year's file, 2: this year's
  for (std::size_t i = 0; i < FileTable().size(); ++i) {
    const std::string name = FileTable()[i].name;
    QTest::newRow((name + "_as_last_year").c_str()) << static_cast<int>(i) << 1;
    QTest::newRow((name + "_as_this_year").c_str()) << static_cast<int>(i) << 2;
  }
}

void BadInputTest::badFileThroughImportButton() {
  QFETCH(int, index);
  QFETCH(int, file);
  const cases::FileCase& c = FileTable()[static_cast<std::size_t>(index)];
  if (c.needs_non_root && !cases::PermissionsBindThisProcess()) {
    QSKIP("file permissions do not bind this process (root, or Windows)");
  }
  cases::ScratchFolder temp;
  PrepareWindow(temp.Path());
  if (QTest::currentTestFailed()) {
    return;
  }
  const std::string good = cases::GoodText(cases::kPartnerSeed);
  const std::string bad_year = file == 1 ? kBadLastYear : kBadThisYear;
  const std::string good_year = file == 1 ? kBadThisYear : kBadLastYear;
  QVERIFY(
      !cases::WriteBytes(cases::DistributionFile(temp.Path(), good_year, kBadGroup), good).empty());
  QVERIFY(c.make(cases::DistributionFile(temp.Path(), bad_year, kBadGroup)));
  QVERIFY(EnterImport(window_->program, kBadGroup, kBadLastYear, kBadThisYear));

  const std::string case_text = cases::GoodText(cases::kCaseSeed);
  ImportAndCheck(c.failure.has_value(), file == 1 ? cases::TablesOfTexts(case_text, good)
                                                  : cases::TablesOfTexts(good, case_text));
}

void BadInputTest::badTextsThroughImportButton_data() {
  QTest::addColumn<int>("index");
  for (std::size_t i = 0; i < TextTable().size(); ++i) {
    QTest::newRow(TextTable()[i].name) << static_cast<int>(i);
  }
}

void BadInputTest::badTextsThroughImportButton() {
  QFETCH(int, index);
  const cases::TextCase& c = TextTable()[static_cast<std::size_t>(index)];
  cases::ScratchFolder temp;
  PrepareWindow(temp.Path());
  if (QTest::currentTestFailed()) {
    return;
  }
  // Where no file of the case can lie, the group is refused before any file
  // is opened.
  QVERIFY(
      cases::WriteTextCaseFiles(temp.Path(), c) ||
      (!cases::kNamesKeepTrailingDots && c.failure == tesselin::ImportErrorKind::kBadGroupText));
  QVERIFY(EnterImport(window_->program, c.group, c.last_year, c.this_year));

  ImportAndCheck(c.failure.has_value(),
                 cases::TablesOfTexts(cases::GoodText(cases::kTextLastSeed),
                                      cases::GoodText(cases::kTextThisSeed)));
}

QTEST_MAIN(BadInputTest)
#include "bad_input_test.moc"
