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

// Client area: 8280 x 8190 twips, its top-left corner at 2115, 1650.
constexpr Twips kPlace{2115, 1650, 8280, 8190};

}  // namespace

InstructionsWindow::InstructionsWindow(std::filesystem::path data_folder, EndProgram end_program)
    : end_program_(std::move(end_program)) {
  using namespace names;
  setObjectName(QString::fromLatin1(kInstructionsWindow));
  setWindowTitle(QStringLiteral("Tesselin"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  const QFont window_font = InstructionsWindowFont();
  setFont(window_font);
  const QRect place = ToPixels(kPlace);
  setFixedSize(place.size());
  setGeometry(place);

  const ControlMap controls = BuildControls(*this, {
                                                       {ControlKind::kLabel,
                                                        kInstructionText,
                                                        nullptr,
                                                        {480, 360, 7215, 5415},
                                                        {},
                                                        Qt::AlignLeft,
                                                        window_font,
                                                        std::nullopt,
                                                        {},
                                                        {}},
                                                       {ControlKind::kLabel,
                                                        kInstructionsAttention,
                                                        nullptr,
                                                        {240, 5880, 1935, 495},
                                                        QStringLiteral("注意！"),
                                                        Qt::AlignLeft,
                                                        FaceFont(kKaiFace, 18),
                                                        QColor(255, 0, 0),
                                                        {},
                                                        {}},
                                                       {ControlKind::kLabel,
                                                        kSpecialtyNote,
                                                        nullptr,
                                                        {360, 6480, 2535, 1455},
                                                        {},
                                                        Qt::AlignLeft,
                                                        window_font,
                                                        QColor(0, 0, 0),
                                                        {},
                                                        {}},
                                                       {ControlKind::kButton,
                                                        kStartButton,
                                                        nullptr,
                                                        {3720, 6120, 1815, 735},
                                                        QStringLiteral("開始執行"),
                                                        Qt::AlignLeft,
                                                        window_font,
                                                        std::nullopt,
                                                        {},
                                                        {}},
                                                       {ControlKind::kButton,
                                                        kEndButton,
                                                        nullptr,
                                                        {5760, 6120, 1815, 735},
                                                        QStringLiteral("結束程式"),
                                                        Qt::AlignLeft,
                                                        window_font,
                                                        std::nullopt,
                                                        {},
                                                        {}},
                                                       {ControlKind::kLabel,
                                                        kCreditLine1,
                                                        nullptr,
                                                        {3240, 7080, 3975, 375},
                                                        CreditLine1(),
                                                        Qt::AlignLeft,
                                                        window_font,
                                                        std::nullopt,
                                                        {},
                                                        {}},
                                                       {ControlKind::kLabel,
                                                        kCreditLine2,
                                                        nullptr,
                                                        {3240, 7560, 4815, 375},
                                                        CreditLine2(),
                                                        Qt::AlignLeft,
                                                        window_font,
                                                        std::nullopt,
                                                        {},
                                                        {}},
                                                   });
  start_button_ = ControlOf<QPushButton>(controls, kStartButton);
  end_button_ = ControlOf<QPushButton>(controls, kEndButton);
  QWidget::setTabOrder(start_button_, end_button_);
  connect(start_button_, &QPushButton::clicked, this, [this] { Start(); });
  connect(end_button_, &QPushButton::clicked, this, [this] { EndAtOnce(); });

  // The load: the main window first (hidden, its group list filled), then
  // the two texts.
  main_window_ = std::make_unique<ui::MainWindow>(std::move(data_folder), end_program_);
  auto* instructions = ControlOf<QLabel>(controls, kInstructionText);
  instructions->setText(InstructionText());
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
