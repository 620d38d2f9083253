#pragma once

class QIcon;

namespace tesselin::ui {

// The program's icon, from the PNGs of the program's resources
// (:/icons/tesselin-N.png, N = 16, 24, 32, 48, 64, 128 and 256). A size is
// read from its PNG only when a window first asks for it, so a platform
// that asks for two sizes (Windows: the title bar's and the task bar's)
// reads two files; a platform that takes every size the icon offers (X11)
// is offered the sizes up to 64 pixels. A pixmap asked for at one of the
// seven sizes is that PNG as it is; at another size, the next larger PNG
// (the largest for a larger request) scaled down smoothly, keeping its
// square shape. Every mode and state gives the same pixmap. The icon is null
// when the resources are not linked in.
[[nodiscard]] QIcon ProgramIcon();

}  // namespace tesselin::ui
