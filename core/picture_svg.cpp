#include "core/picture_svg.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/numbers.h"
#include "runtime/utf8.h"

namespace tesselin {
namespace {

// A positive number's significant digits and the power of ten of the first.
struct Figures {
  std::string digits;
  int exponent = 0;
};

// `size` (positive, finite) in the fewest significant digits that read
// back as it, the nearest of them.
Figures ShortestFigures(double size) {
  char buffer[32];
  const char* end = ShortestDoubleToChars(buffer, buffer + sizeof buffer, size).ptr;
  // "d.ddde±xx", or "de±xx" for one digit.
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  Figures figures;
  figures.digits = std::string(text.substr(0, 1));
  if (e > 1) {
    figures.digits += text.substr(2, e - 2);
  }
  const char* exponent = text.data() + e + (text[e + 1] == '+' ? 2 : 1);
  std::from_chars(exponent, text.data() + text.size(), figures.exponent);
  return figures;
}

// `figures` as SvgNumber writes them: without trailing zeros, in fixed
// notation for a power of ten from -6 to 20, else in exponent form.
std::string Written(Figures figures) {
  std::string& digits = figures.digits;
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
  const int exponent = figures.exponent;
  if (exponent < -6 || exponent >= 21) {
    std::string out = digits.substr(0, 1);
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(exponent < 0 ? -exponent : exponent);
    return out;
  }
  if (exponent < 0) {
    return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  const auto whole = static_cast<std::size_t>(exponent + 1);  // digits before the point
  if (whole >= digits.size()) {
    return digits + std::string(whole - digits.size(), '0');
  }
  return digits.substr(0, whole) + '.' + digits.substr(whole);
}

// Writes the attributes of one element, each ` name="value"`.
class Element {
 public:
  Element(std::string& out, std::string_view name) : out_(out) {
    out_ += '<';
    out_ += name;
  }
  Element& Number(std::string_view name, double value) { return Text(name, SvgNumber(value)); }
  Element& Text(std::string_view name, std::string_view value) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += value;
    out_ += '"';
    return *this;
  }
  Element& Colour(std::string_view name, PictureColour colour) {
    return Text(name, ColourText(colour));
  }
  // Ends an element without content.
  void Close() { out_ += "/>\n"; }

 private:
  std::string& out_;
};

void WriteStroke(Element& element, PictureColour colour, double width) {
  element.Text("fill", "none").Colour("stroke", colour).Number("stroke-width", width);
}

void WriteShape(std::string& out, const LineShape& line) {
  Element element(out, "line");
  element.Number("x1", line.from.x)
      .Number("y1", line.from.y)
      .Number("x2", line.to.x)
      .Number("y2", line.to.y);
  WriteStroke(element, line.colour, line.width);
  if (line.cap == LineCap::kSquare) {
    element.Text("stroke-linecap", "square");
  }
  if (!line.dashes.empty()) {
    std::string dashes;
    for (const double dash : line.dashes) {
      if (!dashes.empty()) {
        dashes += ' ';
      }
      dashes += SvgNumber(dash);
    }
    element.Text("stroke-dasharray", dashes);
  }
  element.Close();
}

void WriteShape(std::string& out, const PolylineShape& polyline) {
  std::string points;
  for (const PicturePoint& point : polyline.points) {
    if (!points.empty()) {
      points += ' ';
    }
    points += SvgNumber(point.x);
    points += ',';
    points += SvgNumber(point.y);
  }
  Element element(out, "polyline");
  element.Text("points", points);
  WriteStroke(element, polyline.colour, polyline.width);
  if (polyline.cap == LineCap::kSquare) {
    element.Text("stroke-linecap", "square");
  }
  element.Text("stroke-linejoin", "round");
  element.Close();
}

void WriteShape(std::string& out, const RectShape& rect) {
  Element element(out, "rect");
  element.Number("x", rect.x)
      .Number("y", rect.y)
      .Number("width", rect.width)
      .Number("height", rect.height)
      .Colour("fill", rect.colour);
  if (rect.opacity != 1) {
    element.Number("fill-opacity", rect.opacity);
  }
  element.Close();
}

void WriteShape(std::string& out, const CircleShape& circle) {
  Element(out, "circle")
      .Number("cx", circle.centre.x)
      .Number("cy", circle.centre.y)
      .Number("r", circle.radius)
      .Colour("fill", circle.fill)
      .Colour("stroke", circle.edge)
      .Number("stroke-width", circle.edge_width)
      .Close();
}

void WriteShape(std::string& out, const TextShape& text) {
  Element element(out, "text");
  element.Number("x", text.at.x)
      .Number("y", text.at.y)
      .Number("font-size", text.size)
      .Colour("fill", text.colour);
  if (text.bold) {
    element.Text("font-weight", "bold");
  }
  if (text.anchor != TextAnchor::kStart) {
    element.Text("text-anchor", text.anchor == TextAnchor::kMiddle ? "middle" : "end");
  }
  if (text.rotation != 0) {
    element.Text("transform", "rotate(" + SvgNumber(text.rotation) + ' ' + SvgNumber(text.at.x) +
                                  ' ' + SvgNumber(text.at.y) + ')');
  }
  out += '>';
  out += SvgEscaped(text.text);
  out += "</text>\n";
}

void WriteShapes(std::string& out, const Picture& picture) {
  for (const PictureShape& shape : picture.shapes) {
    std::visit([&out](const auto& one) { WriteShape(out, one); }, shape);
  }
}

std::string ViewBox(const Picture& picture) {
  return "0 0 " + SvgNumber(picture.width) + ' ' + SvgNumber(picture.height);
}

}  // namespace

std::string SvgNumber(double value) {
  if (!std::isfinite(value) || value == 0) {
    return "0";
  }
  const std::string text = Written(ShortestFigures(std::fabs(value)));
  return value < 0 ? "-" + text : text;
}

std::string SvgEscaped(std::string_view text) {
  const std::string visible = VisibleText(text);
  std::string out;
  out.reserve(visible.size());
  for (const char c : visible) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string PictureSvgFile(const Picture& picture) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  Element(out, "svg")
      .Text("xmlns", "http://www.w3.org/2000/svg")
      .Text("version", "1.1")
      .Text("width", SvgNumber(picture.width) + "pt")
      .Text("height", SvgNumber(picture.height) + "pt")
      .Text("viewBox", ViewBox(picture))
      .Text("xml:space", "preserve");
  out += ">\n<title>" + SvgEscaped(picture.title) + "</title>\n";
  Element(out, "rect")
      .Text("x", "0")
      .Text("y", "0")
      .Number("width", picture.width)
      .Number("height", picture.height)
      .Colour("fill", PictureColour::kWhite)
      .Close();
  out += "<g font-family=\"";
  out += kSvgFontFamilies;
  out += "\">\n";
  WriteShapes(out, picture);
  out += "</g>\n</svg>\n";
  return out;
}

std::string PictureSvgElement(const Picture& picture) {
  std::string out;
  Element(out, "svg")
      .Text("xmlns", "http://www.w3.org/2000/svg")
      .Text("viewBox", ViewBox(picture))
      .Text("xml:space", "preserve");
  out += ">\n";
  WriteShapes(out, picture);
  out += "</svg>";
  return out;
}

}  // namespace tesselin
