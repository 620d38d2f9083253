/*
 * Builds the opening window with the instructions and notes, and with it the main window, which
 * stays hidden until Start. Control then goes one of two ways: Start shows the main window and
 * closes this one, while EndAtOnce, or a close before Start, calls end_program_. closeEvent tells
 * these cases apart by started_. The callback is copied into the main window, not moved, because
 * this window still calls it.
 */
#include "ui/form2.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <utility>

#include "ui/controls.h"
#include "ui/faces.h"
#include "ui/texts.h"

namespace tesselin::ui {
namespace {

// Client area: 8280 x 8190 twips, its top-left corner at 2115, 1650.
constexpr Twips kPlace{2115, 1650, 8280, 8190};

}  // namespace

Form2::Form2(std::vector<std::filesystem::path> data_folders, EndProgram end_program)
    : end_program_(std::move(end_program)) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Tesselin"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  const QFont window_font = InstructionsWindowFont();
  setFont(window_font);
  const QRect place = ToPixels(kPlace);
  setFixedSize(place.size());
  setGeometry(place);

  QLabel* label1 =
      MakeLabel(this, "Label1", QString(), {480, 360, 7215, 5415}, Qt::AlignLeft, window_font);
  MakeLabel(this, "Label5", QStringLiteral("注意！"), {240, 5880, 1935, 495}, Qt::AlignLeft,
            FaceFont(kKaiFace, 18), QColor(255, 0, 0));
  QLabel* label4 = MakeLabel(this, "Label4", QString(), {360, 6480, 2535, 1455}, Qt::AlignLeft,
                             window_font, QColor(0, 0, 0));
  command2_ = MakeButton(this, "Command2", QStringLiteral("開始執行"), {3720, 6120, 1815, 735},
                         window_font);
  command1_ = MakeButton(this, "Command1", QStringLiteral("結束程式"), {5760, 6120, 1815, 735},
                         window_font);
  MakeLabel(this, "Label2", CreditLine1(), {3240, 7080, 3975, 375}, Qt::AlignLeft, window_font);
  MakeLabel(this, "Label3", CreditLine2(), {3240, 7560, 4815, 375}, Qt::AlignLeft, window_font);
  QWidget::setTabOrder(command2_, command1_);
  connect(command2_, &QPushButton::clicked, this, [this] { Start(); });
  connect(command1_, &QPushButton::clicked, this, [this] { EndAtOnce(); });

  // The load: the main window first (hidden, its group list filled), then
  // the two texts.
  form1_ = std::make_unique<Form1>(std::move(data_folders), end_program_);
  SetFittedText(*label1, InstructionText());
  label4->setText(SpecialtyNote(label4->text()));
  command2_->setFocus();
}

Form2::~Form2() = default;

void Form2::Start() {
  // Set before close(), which runs closeEvent at once: with started_ still false, that would end
  // the program just as the main window appears.
  started_ = true;
  // Shown before this window closes, because Qt by default quits once the last visible window has
  // closed.
  form1_->show();
  form1_->activateWindow();
  close();
}

void Form2::EndAtOnce() {
  end_program_();
}

void Form2::closeEvent(QCloseEvent* event) {
  event->accept();
  if (!started_) {
    end_program_();
  }
}

}  // namespace tesselin::ui
