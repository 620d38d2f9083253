// How long the windows take: from the start of a process to the first paint
// of the instructions window (which builds the hidden main window too),
// against a bare window of the same size showing one text in each face; the
// same once the process runs (warm); and each action handler of the main
// window with the repaint that it causes, the message boxes aside.
//
// The cold start-up runs this program again as a child with
// --first-paint=bare or --first-paint=instructions: the child times itself
// from main() to the first paint and prints the microseconds. The
// instructions child sets the application up as the program does
// (PrepareProgram: the icon among the rest) and looks its data folders up
// as the program does; the bare child only installs the faces and the
// translation (PrepareApplication). The time from exec to the window being
// mapped, program against program, is window_map_benchmark's.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "benchmarks/ui/bare_window_content.h"
#include "runtime/paths.h"
#include "tests/support/distribution_text.h"
#include "ui/control_names.h"
#include "ui/faces.h"
#include "ui/instructions_window.h"
#include "ui/start_up.h"
#include "ui/texts.h"

namespace {

using tesselin::ui::InstructionsWindow;
using tesselin::ui::MainWindow;
namespace names = tesselin::ui::names;

// Counts the paint events of one widget.
class PaintWatch : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
    }
    return QObject::eventFilter(watched, event);
  }
  int paints = 0;
};

// Shows `window` and runs the event loop until it has painted.
void ShowUntilPainted(QWidget& window) {
  PaintWatch watch;
  window.installEventFilter(&watch);
  window.show();
  while (watch.paints == 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  window.removeEventFilter(&watch);
}

std::filesystem::path DataFolder() {
  static QTemporaryDir dir;
  static const bool written = [] {
    std::map<int, int> counts;
    for (int score = 0; score <= 100; ++score) {
      counts[score] = score % 7;
    }
    const QByteArray text = QByteArray::fromStdString(
        tesselin::testing::DistributionText(tesselin::testing::SameInEverySubject(counts), "\r\n"));
    for (const char* year : {"1", "2"}) {
      QFile file(dir.path() + QStringLiteral("/%1學年度原始成績(例題群).txt").arg(year));
      if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        return false;
      }
    }
    return true;
  }();
  static_cast<void>(written);
  return tesselin::PathFromUtf8(dir.path().toStdString());
}

// A bare window of the instructions window's size with one text in each
// face, shown until painted.
void ShowBareWindow() {
  tesselin::benchmarks::BareWindow window;
  ShowUntilPainted(window);
}

void ShowInstructionsWindow() {
  InstructionsWindow instructions(std::vector{DataFolder()}, [] {});
  ShowUntilPainted(instructions);
}

// The instructions window with the program's own data folders.
void ShowProgramsInstructionsWindow() {
  InstructionsWindow instructions(tesselin::DataFolders(), [] {});
  ShowUntilPainted(instructions);
}

// Runs the child that times one start-up, per iteration.
void ColdFirstPaint(benchmark::State& state, const char* mode) {
  for (auto _ : state) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--first-paint=") + QString::fromLatin1(mode)});
    if (!child.waitForFinished(30000) || child.exitCode() != 0) {
      state.SkipWithError("the child did not paint");
      return;
    }
    const double microseconds = child.readAllStandardOutput().trimmed().toDouble();
    state.SetIterationTime(microseconds / 1e6);
  }
}
BENCHMARK_CAPTURE(ColdFirstPaint, BareWindow, "bare")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColdFirstPaint, InstructionsWindow, "instructions")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void WarmBareWindowFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    ShowBareWindow();
  }
}
BENCHMARK(WarmBareWindowFirstPaint)->Unit(benchmark::kMillisecond);

void WarmInstructionsWindowFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    ShowInstructionsWindow();
  }
}
BENCHMARK(WarmInstructionsWindowFirstPaint)->Unit(benchmark::kMillisecond);

// The main window after a start, shown, with the boxes filled.
struct Shown {
  Shown() : instructions(std::vector{DataFolder()}, [] {}), main_window(instructions.MainWindow()) {
    instructions.Start();
    ShowUntilPainted(main_window);
    main_window.findChild<QComboBox*>(QString::fromLatin1(names::kGroupBox))
        ->setEditText(QStringLiteral("例題群"));
    main_window.findChild<QLineEdit*>(QString::fromLatin1(names::kLastYearBox))
        ->setText(QStringLiteral("1"));
    main_window.findChild<QLineEdit*>(QString::fromLatin1(names::kThisYearBox))
        ->setText(QStringLiteral("2"));
    main_window.ImportClicked();
    TypeScores();
    main_window.ConvertClicked();
  }
  void TypeScores() {
    const char* scores[] = {"87", "92", "100", "5", "70"};
    for (std::size_t k = 0; k < 5; ++k) {
      main_window.findChild<QLineEdit*>(QString::fromLatin1(names::kScoreBoxes[k]))
          ->setText(QString::fromLatin1(scores[k]));
    }
  }
  InstructionsWindow instructions;
  MainWindow& main_window;
};

template <void (MainWindow::*Handler)()>
void HandlerWithRepaint(benchmark::State& state) {
  Shown shown;
  for (auto _ : state) {
    (shown.main_window.*Handler)();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    state.PauseTiming();
    shown.TypeScores();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    state.ResumeTiming();
  }
}
BENCHMARK(HandlerWithRepaint<&MainWindow::ImportClicked>)
    ->Name("Import")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(HandlerWithRepaint<&MainWindow::ConvertClicked>)
    ->Name("ConvertRanks")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(HandlerWithRepaint<&MainWindow::GradePointClicked>)
    ->Name("ConvertGradePoints")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(HandlerWithRepaint<&MainWindow::ClearScoresClicked>)
    ->Name("ClearScores")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(HandlerWithRepaint<&MainWindow::ClearTopScoresClicked>)
    ->Name("ClearTopScores")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  if (tesselin::ui::MissingDisplayReason()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (argc == 2 && std::strncmp(argv[1], "--first-paint=", 14) == 0) {
    const bool bare = std::strcmp(argv[1] + 14, "bare") == 0;
    QApplication app(argc, argv);
    if (bare) {
      tesselin::ui::PrepareApplication(app);
      ShowBareWindow();
    } else {
      tesselin::ui::PrepareProgram(app);
      ShowProgramsInstructionsWindow();
    }
    const std::chrono::duration<double, std::micro> elapsed =
        std::chrono::steady_clock::now() - start;
    std::printf("%.1f\n", elapsed.count());
    return 0;
  }
  QApplication app(argc, argv);
  tesselin::ui::PrepareApplication(app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
