/*
 * Writes a picture as SVG text, either a complete file or a bare svg element to embed. Both entry
 * points open the root tag, let WriteShapes append the shapes in their given order, and close it.
 * Everything is appended to one string: an Element holds a reference to it and adds attributes as
 * they are called, so an element's attributes must be finished before other text is added. Numbers
 * go through SvgNumber and free text through SvgEscaped.
 */
#include "core/picture_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/numbers.h"
#include "runtime/utf8.h"

namespace tesselin {
namespace {

// Writes the attributes of one element, each ` name="value"`.
class Element {
 public:
  // Leaves the tag open. Close ends an empty element, while a caller with content appends the >
  // itself.
  Element(std::string& out, std::string_view name) : out_(out) {
    out_ += '<';
    out_ += name;
  }
  Element& Number(std::string_view name, double value) { return Text(name, SvgNumber(value)); }
  // The value is written as it stands, so it must hold no quote, & or <.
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
  // SVG fills shapes with black by default, which would fill the area a polyline bends around.
  element.Text("fill", "none").Colour("stroke", colour).Number("stroke-width", width);
}

void WriteShape(std::string& out, const LineShape& line) {
  Element element(out, "line");
  element.Number("x1", line.from.x)
      .Number("y1", line.from.y)
      .Number("x2", line.to.x)
      .Number("y2", line.to.y);
  WriteStroke(element, line.colour, line.width);
  // Butt ends are SVG's default, so only square ones are written.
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
    // The centre is passed too, because rotate would otherwise turn the text about the page's
    // origin.
    element.Text("transform", "rotate(" + SvgNumber(text.rotation) + ' ' + SvgNumber(text.at.x) +
                                  ' ' + SvgNumber(text.at.y) + ')');
  }
  // No line break goes inside the element, since xml:space="preserve" on the root would keep it as
  // a space.
  out += '>';
  out += SvgEscaped(text.text);
  out += "</text>\n";
}

void WriteShapes(std::string& out, const Picture& picture) {
  for (const PictureShape& shape : picture.shapes) {
    // The variant's type selects the WriteShape overload, so a shape type added without one fails
    // to compile.
    std::visit([&out](const auto& one) { WriteShape(out, one); }, shape);
  }
}

std::string ViewBox(const Picture& picture) {
  return "0 0 " + SvgNumber(picture.width) + ' ' + SvgNumber(picture.height);
}

}  // namespace

std::string SvgNumber(double value) {
  // Negative zero compares equal to 0 and so loses its sign here. NaN and infinities have no SVG
  // notation and also become 0.
  if (!std::isfinite(value) || value == 0) {
    return "0";
  }
  // The fewest significant digits that read back, the nearest of them, as
  // "d.ddde±xx" (or "de±xx" for one digit): at most 17 digits.
  char shortest[32];
  const char* end =
      ShortestDoubleToChars(shortest, shortest + sizeof shortest, std::fabs(value)).ptr;
  char digits[17];
  std::size_t count = 0;
  const char* at = shortest;
  for (; *at != 'e'; ++at) {
    if (*at != '.') {
      digits[count++] = *at;
    }
  }
  // Zeros at the end of the fraction carry no value. One digit is always kept.
  while (count > 1 && digits[count - 1] == '0') {
    --count;
  }
  int exponent = 0;
  // from_chars rejects a leading plus, so the sign after the e is skipped here and applied by
  // hand.
  std::from_chars(at + 2, end, exponent);
  if (at[1] == '-') {
    exponent = -exponent;
  }
  // Written out in fixed notation for a power of ten from -6 to 20, else in
  // exponent form: 40 characters always hold it.
  char out[40];
  std::size_t size = 0;
  if (value < 0) {
    out[size++] = '-';
  }
  const auto put = [&](const char* first, std::size_t length) {
    std::copy(first, first + length, out + size);
    size += length;
  };
  const auto zeros = [&](std::size_t length) {
    std::fill(out + size, out + size + length, '0');
    size += length;
  };
  // Examples: 1e-7 stays "1e-7", and 1.5e21 becomes "1.5e+21".
  if (exponent < -6 || exponent >= 21) {
    put(digits, 1);
    if (count > 1) {
      out[size++] = '.';
      put(digits + 1, count - 1);
    }
    put(exponent < 0 ? "e-" : "e+", 2);
    size = static_cast<std::size_t>(
        std::to_chars(out + size, out + sizeof out, exponent < 0 ? -exponent : exponent).ptr - out);
  } else if (exponent < 0) {
    put("0.", 2);
    // 0.05 has the digit 5 and exponent -2, so one zero follows the point.
    zeros(static_cast<std::size_t>(-exponent - 1));
    put(digits, count);
  } else {
    const auto whole = static_cast<std::size_t>(exponent + 1);  // digits before the point
    // 120 has digits 12 and exponent 2, so whole is 3 and one zero is added. 595.276 also has
    // whole 3, but six digits, so the point goes after 595.
    if (whole >= count) {
      put(digits, count);
      zeros(whole - count);
    } else {
      put(digits, whole);
      out[size++] = '.';
      put(digits + whole, count - whole);
    }
  }
  return std::string(out, size);
}

std::string SvgEscaped(std::string_view text) {
  // Control characters are replaced first, as XML 1.0 forbids most of them even when escaped.
  // Going byte by byte is sound in UTF-8, where no part of a multibyte character equals an ASCII
  // byte.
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
  // Width and height in pt repeat the viewBox's numbers, which makes one page unit one point.
  Element(out, "svg")
      .Text("xmlns", "http://www.w3.org/2000/svg")
      .Text("version", "1.1")
      .Text("width", SvgNumber(picture.width) + "pt")
      .Text("height", SvgNumber(picture.height) + "pt")
      .Text("viewBox", ViewBox(picture))
      .Text("xml:space", "preserve");
  out += ">\n<title>" + SvgEscaped(picture.title) + "</title>\n";
  // Later elements paint over earlier ones, so the white page must come before the shapes.
  Element(out, "rect")
      .Text("x", "0")
      .Text("y", "0")
      .Number("width", picture.width)
      .Number("height", picture.height)
      .Colour("fill", PictureColour::kWhite)
      .Close();
  // The text elements name no font themselves and inherit it from this group.
  out += "<g font-family=\"";
  out += kSvgFontFamilies;
  out += "\">\n";
  WriteShapes(out, picture);
  out += "</g>\n</svg>\n";
  return out;
}

// Sets no size, background or font family, which leaves these to the document the element is
// placed in.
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
