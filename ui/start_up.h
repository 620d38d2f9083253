#pragma once

#include <optional>
#include <string>

class QApplication;

namespace tesselin::ui {

// Why no window can be opened, or nullopt when a display seems available:
// QT_QPA_PLATFORM names a platform other than xcb or wayland, or (on Linux
// and other X11 systems) DISPLAY or WAYLAND_DISPLAY is set. Windows and macOS
// always have one. Checked before QApplication exists, since Qt aborts
// without a display.
std::optional<std::string> MissingDisplayReason();

// The application-wide set-up shared by the program and its tests: the
// substitute faces, the main window's font as application font (message
// boxes use it) and Qt's own zh_TW translation (their button reads 確定).
void PrepareApplication(QApplication& app);

// What the program sets on the application before its first window: its
// name, desktop file name, version and icon (ProgramIcon), then
// PrepareApplication.
void PrepareProgram(QApplication& app);

// What `tesselin --version` prints: the program's version and the version and
// licence of Qt, one per line.
std::string VersionText();

// The whole program: `--version` anywhere among the arguments prints
// VersionText and returns 0, without a display. `--open-data-folder` makes
// the user's data folder (UserDataFolder, runtime/paths.h) where it is
// missing and opens it in the system's file manager, for the Start-menu
// shortcut of an installation in Program Files. Otherwise checks the
// display, creates the application with the program's icon, shows the
// instructions window and runs until the program ends. Returns the exit
// code (1, after one line on stderr, when there is no display).
int RunProgram(int argc, char** argv);

}  // namespace tesselin::ui
