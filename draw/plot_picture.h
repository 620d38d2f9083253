#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/rank_conversion.h"
#include "core/score_tables.h"
#include "core/subjects.h"
#include "draw/drawing.h"

namespace tesselin {

// Everything a picture of one candidate's place shows.
struct PlotInput {
  std::string group;           // the group as typed
  std::string last_year_part;  // the year parts of the file names ("114")
  std::string this_year_part;
  std::string name;  // the candidate's name, or empty for none
  std::array<double, kSubjectCount> scores{};
  const ScoreTables* tables = nullptr;  // must be set
  RankConversionResult result;          // ConvertRanks of `scores` on `tables`
};

// One A4 page: a title naming the group and both years (and the candidate
// when a name is given), one panel per subject with the share of examinees
// at or above each score in both years, the candidate's score on this year's
// curve and the band between its last-year lower and upper bounds; a legend
// with the weighted total and the summary line; and the line
// "試算結果，僅供參考" at the foot. Texts are painted in points: axis labels 9
// pt, captions 9.5 pt and up. Returns the bytes of an SVG, PNG (144 dpi) or
// PDF file, or nullopt when it cannot be rendered. In the drawing module,
// within a DrawingSession (draw/session.h); the command-line tool calls it
// through LoadDrawing (draw/drawing.h).
[[nodiscard]] std::optional<std::string> RenderPlot(const PlotInput& input, PictureFormat format);

}  // namespace tesselin
