#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tesselin {

// A table to print: a first column, then groups of columns under a caption
// each (a subject over its 下限, 上限 and 級分, for instance).
struct PrintedTable {
  std::string title;               // the first line of every page
  std::vector<std::string> notes;  // smaller lines under the title
  std::string first_caption;       // the caption of the first column
  std::vector<std::string> group_captions;
  std::vector<std::string> column_captions;    // the columns of each group
  std::vector<std::vector<std::string>> rows;  // 1 + groups * columns cells each
};

// The table on A4 pages, upright: the title, the notes and both header rows
// on every page, the rows in order, split evenly over as few pages as hold
// them, and "試算結果，僅供參考" with the page number at the foot. Cells
// are centred, 9 pt. Returns the bytes of a PDF file, or nullopt when it
// cannot be rendered. In the drawing module, within a DrawingSession
// (draw/session.h); the command-line tool calls it through LoadDrawing
// (draw/drawing.h).
[[nodiscard]] std::optional<std::string> RenderTablePdf(const PrintedTable& table);

}  // namespace tesselin
