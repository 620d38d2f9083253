// Bad input through the window's import: the shared table of bad files and
// bad texts, each imported by 匯入資料 onto a window that holds an earlier
// import and a finished conversion. A case that fails shows its one box and
// leaves the window (and the tables behind it) as it was; a case that
// imports says so and fills the top scores.

#include <unistd.h>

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
using tesselin::ui::MainWindow;
namespace cases = tesselin::testing;

namespace {

const QStringList kScoreBoxes = Names(names::kScoreBoxes);
const QStringList kTopBoxes = Names(names::kLastYearTopBoxes) + Names(names::kThisYearTopBoxes);
// The cells of the rank conversion, row by row, then its two lines.
const QStringList kRankCells = Names(names::kLowerBoundCells) +
                               Names({names::kLowerTotalCell, names::kWeightedLowerTotalCell}) +
                               Names(names::kUpperBoundCells) +
                               Names({names::kUpperTotalCell, names::kWeightedUpperTotalCell,
                                      names::kWeightedTotal, names::kRankSummary});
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

QColor Colour(QWidget* widget) {
  return widget->palette().color(QPalette::WindowText);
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

// The main window on its own data folder, with the ends of the program
// counted and every message box answered.
class Window {
 public:
  explicit Window(const std::filesystem::path& folder)
      : form1_(folder, [this] { ++ends_; }), answerer_([this](SeenBox& seen) {
          seen.label33_text = Text(names::kImportStatus);
          seen.label33_colour = Colour(Control<QLabel>(form1_, names::kImportStatus));
        }) {}

  MainWindow& Form() { return form1_; }
  const std::vector<SeenBox>& Boxes() const { return answerer_.Seen(); }
  int Ends() const { return ends_; }

  bool Show() {
    form1_.show();
    return QTest::qWaitForWindowActive(&form1_);
  }

  QString Text(const QString& name) { return ControlText(form1_, name); }
  QStringList Texts(const QStringList& names) { return ControlTexts(form1_, names); }
  QPushButton* Button(const char* name) {
    return Control<QPushButton>(form1_, QString::fromLatin1(name));
  }
  void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }

  // Enters the group and the two years; true when the boxes then hold them.
  bool EnterImport(const std::string& group, const std::string& last, const std::string& now) {
    auto* combo = Control<QComboBox>(form1_, names::kGroupBox);
    auto* text1 = Control<QLineEdit>(form1_, names::kLastYearBox);
    auto* text2 = Control<QLineEdit>(form1_, names::kThisYearBox);
    Enter(combo, QString::fromStdString(group));
    Enter(text1, QString::fromStdString(last));
    Enter(text2, QString::fromStdString(now));
    return combo->currentText() == QString::fromStdString(group) &&
           text1->text() == QString::fromStdString(last) &&
           text2->text() == QString::fromStdString(now);
  }
  void EnterScores(const QStringList& scores) {
    for (int k = 0; k < kScoreBoxes.size(); ++k) {
      Retype(Control<QLineEdit>(form1_, kScoreBoxes[k]), scores[k]);
    }
  }
  // Empties the result cells, so that a conversion that writes nothing is
  // seen.
  void ClearResults() {
    for (const QString& name : kRankCells) {
      Control<QLabel>(form1_, name)->clear();
    }
  }

 private:
  int ends_ = 0;
  MainWindow form1_;
  BoxAnswerer answerer_;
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
  QVERIFY(cases::WriteBytes(cases::DistributionFile(folder, kBaseLastYear, kBaseGroup),
                            cases::GoodText(11)));
  QVERIFY(cases::WriteBytes(cases::DistributionFile(folder, kBaseThisYear, kBaseGroup),
                            cases::GoodText(17)));
  window_.emplace(folder);
  Window& window = *window_;
  QVERIFY(window.Show());
  QVERIFY(window.EnterImport(kBaseGroup, kBaseLastYear, kBaseThisYear));
  window.Click(names::kImportButton);
  QCOMPARE(window.Text(names::kImportStatus), QStringLiteral("匯入成功"));
  window.EnterScores(kScores);
  window.Click(names::kConvertButton);
  QCOMPARE(window.Boxes().size(), std::size_t{0});
  tables_before_ = window.Form().Tables();
  tops_before_ = window.Texts(kTopBoxes);
  cells_before_ = window.Texts(kRankCells);
  QVERIFY(!(tables_before_ == ScoreTables{}));
  QVERIFY(!cells_before_.contains(QString()));
}

void BadInputTest::ImportAndCheck(bool fails, const std::optional<ScoreTables>& imported) {
  Window& window = *window_;
  auto* label33 = Control<QLabel>(window.Form(), names::kImportStatus);
  window.Click(names::kImportButton);

  if (!fails) {
    QCOMPARE(window.Boxes().size(), std::size_t{0});
    QCOMPARE(label33->text(), QStringLiteral("匯入成功"));
    QCOMPARE(Colour(label33), QColor(0, 192, 0));
    QVERIFY(Reactivate(window.Form()));
    QCOMPARE(FocusName(), QString::fromLatin1(names::kScoreBoxes[0]));
    QVERIFY(imported.has_value());
    QVERIFY2(window.Form().Tables() == *imported, "the tables are not those of the files");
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
    QCOMPARE(window.Texts(kTopBoxes), expected);
    QVERIFY(window.Button(names::kConvertButton)->isEnabled());
    QCOMPARE(window.Ends(), 0);
    return;
  }

  QCOMPARE(window.Boxes().size(), std::size_t{1});
  const SeenBox& seen = window.Boxes().front();
  QCOMPARE(seen.text, QStringLiteral("請輸入正確學群及年度"));
  QCOMPARE(seen.title, QStringLiteral("提示訊息"));
  QCOMPARE(seen.icon, QMessageBox::Information);
  QCOMPARE(seen.buttons, QStringList({"確定"}));
  QVERIFY(seen.modal);
  // The status was red before the box was shown, and stays so.
  QCOMPARE(seen.label33_text, QStringLiteral("匯入失敗"));
  QCOMPARE(seen.label33_colour, QColor(255, 0, 0));
  QCOMPARE(label33->text(), QStringLiteral("匯入失敗"));
  QCOMPARE(Colour(label33), QColor(255, 0, 0));
  QVERIFY(Reactivate(window.Form()));
  QCOMPARE(FocusName(), QString::fromLatin1(names::kLastYearBox));
  QCOMPARE(window.Texts(kTopBoxes), tops_before_);
  QCOMPARE(window.Texts(kRankCells), cells_before_);
  QCOMPARE(window.Texts(kScoreBoxes), kScores);
  QVERIFY(window.Button(names::kConvertButton)->isEnabled());
  QVERIFY2(window.Form().Tables() == tables_before_, "a failed import changed the tables");

  // The tables of the earlier import still convert, to the same cells.
  window.ClearResults();
  window.Click(names::kConvertButton);
  QCOMPARE(window.Boxes().size(), std::size_t{1});
  QCOMPARE(window.Texts(kRankCells), cells_before_);
  QCOMPARE(window.Ends(), 0);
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
  if (c.needs_non_root && geteuid() == 0) {
    QSKIP("root reads a file whatever its permissions");
  }
  cases::ScratchFolder temp;
  PrepareWindow(temp.Path());
  if (QTest::currentTestFailed()) {
    return;
  }
  const std::string good = cases::GoodText(cases::kPartnerSeed);
  const std::string bad_year = file == 1 ? kBadLastYear : kBadThisYear;
  const std::string good_year = file == 1 ? kBadThisYear : kBadLastYear;
  QVERIFY(cases::WriteBytes(cases::DistributionFile(temp.Path(), good_year, kBadGroup), good));
  QVERIFY(c.make(cases::DistributionFile(temp.Path(), bad_year, kBadGroup)));
  QVERIFY(window_->EnterImport(kBadGroup, kBadLastYear, kBadThisYear));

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
  QVERIFY(cases::WriteTextCaseFiles(temp.Path(), c));
  QVERIFY(window_->EnterImport(c.group, c.last_year, c.this_year));

  ImportAndCheck(c.failure.has_value(),
                 cases::TablesOfTexts(cases::GoodText(cases::kTextLastSeed),
                                      cases::GoodText(cases::kTextThisSeed)));
}

QTEST_MAIN(BadInputTest)
#include "bad_input_test.moc"
