#include "ui/instructions_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <utility>

#include "ui/control_names.h"
#include "ui/controls.h"
#include "ui/faces.h"
#include "ui/texts.h"

namespace tesselin::ui {
namespace {

using namespace names;
using K = ControlKind;

// Client area: 8280 x 8190 twips, its top-left corner at 2115, 1650.
constexpr Twips kPlace{2115, 1650, 8280, 8190};

constexpr FontDeclaration kHeadingFont{Face::kKai, 18};
constexpr std::optional<QRgb> kSystem;

// Every control of the instructions window, once, as in the main window.
// The instruction text and the specialty note are set as the window loads,
// the credit lines from the program's version.
// clang-format off
constexpr ControlDeclaration kControls[] = {
  {K::kLabel,  kInstructionText,       nullptr, {480, 360, 7215, 5415},  "",         Qt::AlignLeft, kWindowFont,  kSystem,             "", ""},
  {K::kLabel,  kInstructionsAttention, nullptr, {240, 5880, 1935, 495},  "注意！",   Qt::AlignLeft, kHeadingFont, qRgb(255, 0, 0),     "", ""},
  {K::kLabel,  kSpecialtyNote,         nullptr, {360, 6480, 2535, 1455}, "",         Qt::AlignLeft, kWindowFont,  qRgb(0, 0, 0),       "", ""},
  {K::kButton, kStartButton,           nullptr, {3720, 6120, 1815, 735}, "開始執行", Qt::AlignLeft, kWindowFont,  kSystem,             "", ""},
  {K::kButton, kEndButton,             nullptr, {5760, 6120, 1815, 735}, "結束程式", Qt::AlignLeft, kWindowFont,  kSystem,             "", ""},
  {K::kLabel,  kCreditLine1,           nullptr, {3240, 7080, 3975, 375}, "",         Qt::AlignLeft, kWindowFont,  kSystem,             "", ""},
  {K::kLabel,  kCreditLine2,           nullptr, {3240, 7560, 4815, 375}, "",         Qt::AlignLeft, kWindowFont,  kSystem,             "", ""},
};
// clang-format on

}  // namespace

InstructionsWindow::InstructionsWindow(std::vector<std::filesystem::path> data_folders,
                                       EndProgram end_program)
    : end_program_(std::move(end_program)) {
  SetUpWindow(*this, kInstructionsWindow, kPlace, InstructionsWindowFont());
  const ControlMap controls = BuildControls(*this, font(), kControls);
  ControlOf<QLabel>(controls, kCreditLine1)->setText(CreditLine1());
  ControlOf<QLabel>(controls, kCreditLine2)->setText(CreditLine2());
  start_button_ = ControlOf<QPushButton>(controls, kStartButton);
  end_button_ = ControlOf<QPushButton>(controls, kEndButton);
  QWidget::setTabOrder(start_button_, end_button_);
  connect(start_button_, &QPushButton::clicked, this, [this] { Start(); });
  connect(end_button_, &QPushButton::clicked, this, [this] { EndAtOnce(); });

  // The load: the main window first (hidden, its group list filled), then
  // the two texts.
  main_window_ = std::make_unique<ui::MainWindow>(std::move(data_folders), end_program_);
  SetFittedText(*ControlOf<QLabel>(controls, kInstructionText), InstructionText());
  auto* note = ControlOf<QLabel>(controls, kSpecialtyNote);
  note->setText(SpecialtyNote(note->text()));
  start_button_->setFocus();
}

InstructionsWindow::~InstructionsWindow() = default;

void InstructionsWindow::Start() {
  started_ = true;
  main_window_->show();
  main_window_->activateWindow();
  close();
}

void InstructionsWindow::EndAtOnce() {
  end_program_();
}

void InstructionsWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (!started_) {
    end_program_();
  }
}

}  // namespace tesselin::ui
