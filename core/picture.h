#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/picture_colours.h"

// A picture as shapes on a page: what every output of a picture draws, in
// the order given, each output in its own way (SVG as text, PNG and PDF
// through a painter). Positions and sizes are in page units (points on a
// printed page), y downwards from the top edge.

namespace tesselin {

// An A4 sheet in points (1/72 inch), upright.
inline constexpr double kA4Width = 595.276;
inline constexpr double kA4Height = 841.89;

struct PicturePoint {
  double x = 0;
  double y = 0;
};

// How a line ends: at its end points, or half its width beyond them.
enum class LineCap { kButt, kSquare };

// A straight line, dashed when `dashes` holds lengths (on, off, …, in units
// of the page; each dash ends as `cap` says).
struct LineShape {
  PicturePoint from;
  PicturePoint to;
  PictureColour colour = PictureColour::kText;
  double width = 1;
  LineCap cap = LineCap::kButt;
  std::vector<double> dashes;
};

// A line through `points`, with round joins, not filled.
struct PolylineShape {
  std::vector<PicturePoint> points;
  PictureColour colour = PictureColour::kText;
  double width = 1;
  LineCap cap = LineCap::kButt;
};

// A filled rectangle without an edge.
struct RectShape {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  PictureColour colour = PictureColour::kText;
  double opacity = 1;  // of the fill, 0 to 1
};

// A filled circle with an edge.
struct CircleShape {
  PicturePoint centre;
  double radius = 0;
  PictureColour fill = PictureColour::kText;
  PictureColour edge = PictureColour::kWhite;
  double edge_width = 1;
};

enum class TextAnchor { kStart, kMiddle, kEnd };

// One line of text with its baseline through `at`, which is its start,
// middle or end; turned by `rotation` degrees (clockwise, as y runs down)
// about `at`. The text is UTF-8 as the program holds it: each output shows
// its control characters by their pictures (VisibleText, runtime/utf8.h).
struct TextShape {
  PicturePoint at;
  std::string text;
  double size = 9;
  bool bold = false;
  TextAnchor anchor = TextAnchor::kStart;
  PictureColour colour = PictureColour::kText;
  double rotation = 0;
};

using PictureShape = std::variant<LineShape, PolylineShape, RectShape, CircleShape, TextShape>;

// A page of shapes on white.
struct Picture {
  double width = 0;
  double height = 0;
  std::string title;  // the document's title, where a format holds one
  std::vector<PictureShape> shapes;
};

}  // namespace tesselin
