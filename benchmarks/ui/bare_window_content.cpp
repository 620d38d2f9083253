/*
 * Builds a fixed-size window whose two labels sit at hand-set positions, without a layout.
 */
#include "benchmarks/ui/bare_window_content.h"

#include "ui/faces.h"
#include "ui/texts.h"

namespace tesselin::benchmarks {

BareWindow::BareWindow()
    : ming_(ui::InstructionText(), this), kai_(QStringLiteral("注意！"), this) {
  setFixedSize(552, 546);
  // The child ming_ inherits this font; kai_ overrides it below.
  setFont(ui::InstructionsWindowFont());
  ming_.setGeometry(32, 24, 481, 361);
  kai_.setFont(ui::FaceFont(ui::kKaiFace, 18));
  kai_.setGeometry(16, 392, 129, 33);
}

}  // namespace tesselin::benchmarks
