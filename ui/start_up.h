#pragma once

#include <filesystem>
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

// The folder that holds the running program, where the distribution files
// lie.
std::filesystem::path ProgramDataFolder();

// The whole program: checks the display, creates the application, shows the
// instructions window and runs until the program ends. Returns the exit
// code (1, after one line on stderr, when there is no display).
int RunProgram(int argc, char** argv);

}  // namespace tesselin::ui
