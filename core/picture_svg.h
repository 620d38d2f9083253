#pragma once

#include <string>

#include "core/picture.h"

// Pictures (core/picture.h) written as SVG 1.1 text, the same on every
// system: numbers in the shortest decimal form that reads back as the same
// double (never in the process locale's form), texts made visible
// (VisibleText, runtime/utf8.h) and escaped for XML, colours as "#rrggbb".

namespace tesselin {

// The faces an SVG file names for its texts, for its viewer to choose from:
// faces with the Traditional Chinese glyphs on Linux, macOS and Windows.
inline constexpr char kSvgFontFamilies[] =
    "'AR PL UMing TW', 'Noto Sans CJK TC', 'Microsoft JhengHei', PMingLiU, sans-serif";

// `picture` as an SVG file: the XML declaration, an <svg> root as wide and
// high as the picture in points with a view box of its units, its title,
// a white page, then its shapes in order, their texts in kSvgFontFamilies.
// Ends with a line end.
[[nodiscard]] std::string PictureSvgFile(const Picture& picture);

// `picture` as one <svg> element for a web page to insert: its view box and
// its shapes in order, without a size, a title, a page colour or faces, so
// that the page sizes it and its texts take the page's face.
[[nodiscard]] std::string PictureSvgElement(const Picture& picture);

// `value` as the SVG text writes it, as JavaScript's String(value) does: the
// fewest significant digits (of 17 at the most) that read back as the same
// double, the nearest of them where more than one would; in fixed notation
// from 1e-6 up to 1e21 ("300", "0.1", "294.66666666666663"), in exponent
// form outside that ("1e-20", "1.5e+300"); "0" for negative zero, and for a
// value that is not finite (which no layout gives).
[[nodiscard]] std::string SvgNumber(double value);

// `text` made visible (VisibleText) with &, <, > and " written as XML's
// entities, so that it can stand as text or inside an attribute in quotes.
[[nodiscard]] std::string SvgEscaped(std::string_view text);

}  // namespace tesselin
