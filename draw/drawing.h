#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tesselin {

// The kinds of file a picture or a printed page is rendered to.
enum class PictureFormat { kSvg, kPng, kPdf };

// The format named "svg", "png" or "pdf" (any case). Returns nullopt for any
// other name.
[[nodiscard]] std::optional<PictureFormat> PictureFormatNamed(std::string_view name);

// The format that the extension of `file_name` (UTF-8) names: ".svg", ".png"
// or ".pdf", any case. Returns nullopt for any other extension or none.
[[nodiscard]] std::optional<PictureFormat> PictureFormatOfFile(std::string_view file_name);

// What drawing needs for the length of a program run: the fonts of the
// system, through a QGuiApplication made here when the program has none.
// Outside Windows that one always uses the offscreen platform, whatever
// QT_QPA_PLATFORM says, so no display is needed. Qt's own warnings (a
// missing XDG_RUNTIME_DIR, for instance) are not printed while it lives.
// Create one before rendering and keep it until the last rendering has
// returned; one at a time.
class DrawingSession {
 public:
  DrawingSession();
  ~DrawingSession();
  DrawingSession(const DrawingSession&) = delete;
  DrawingSession& operator=(const DrawingSession&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The version of Qt the drawing runs on, as Qt gives it ("6.4.2").
[[nodiscard]] std::string DrawingQtVersion();

}  // namespace tesselin
