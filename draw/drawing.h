#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/loadable_module.h"

// What the command-line tool needs to draw, without Qt: the kinds of file a
// picture is rendered to, and the drawing module (tesselin-draw), which holds
// the painting and its Qt and is loaded only by a command that draws.

namespace tesselin {

struct PlotInput;
struct PrintedTable;

// The kinds of file a picture or a printed page is rendered to.
enum class PictureFormat { kSvg, kPng, kPdf };

// The format named "svg", "png" or "pdf" (any case). Returns nullopt for any
// other name.
[[nodiscard]] std::optional<PictureFormat> PictureFormatNamed(std::string_view name);

// The format that the extension of `file_name` (UTF-8) names: ".svg", ".png"
// or ".pdf", any case. Returns nullopt for any other extension or none.
[[nodiscard]] std::optional<PictureFormat> PictureFormatOfFile(std::string_view file_name);

// The format's name in capitals: "SVG", "PNG" or "PDF".
[[nodiscard]] std::string_view PictureFormatTitle(PictureFormat format);

// The drawing module's functions. Each one renders within a session of its
// own (a QGuiApplication made for the call when the program has none, on the
// offscreen platform outside Windows, so that no display is needed, with
// Qt's own warnings kept off standard error).
struct DrawingFunctions {
  // RenderPlot (draw/plot_picture.h).
  std::optional<std::string> (*render_plot)(const PlotInput& input, PictureFormat format);
  // RenderTablePdf (draw/printed_table.h).
  std::optional<std::string> (*render_table_pdf)(const PrintedTable& table);
};

// The drawing module's one entry point, extern "C" under this name, a
// ModuleEntryPoint (runtime/loadable_module.h) that gives its
// DrawingFunctions.
inline constexpr int kDrawingInterfaceVersion = 1;
inline constexpr char kDrawingEntryPoint[] = "tesselin_drawing_functions";

// The drawing module of this program, loaded on first use and kept loaded:
// the file tesselin-draw.so (tesselin-draw.dll on Windows) beside the
// program, else in the installation's folder for it (lib/tesselin beside
// bin/). Gives its functions, or nullptr when there is none, it cannot be
// loaded, or it belongs to another version, with why, in Traditional
// Chinese, naming the file and the system's reason; a build without the
// module says so, and so does a process with too few descriptors left.
[[nodiscard]] LoadedModule<DrawingFunctions> LoadDrawing();

}  // namespace tesselin
