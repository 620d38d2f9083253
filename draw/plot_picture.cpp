/*
 * Turns one candidate's input into a finished picture file: the page is laid out once, then either
 * written out as SVG text or painted through Qt for the other formats.
 */
#include "draw/plot_picture.h"

#include "core/picture_svg.h"
#include "core/place_layout.h"
#include "core/place_picture.h"
#include "draw/painting.h"

namespace tesselin {

std::optional<std::string> RenderPlot(const PlotInput& input, PictureFormat format) {
  // Without tables there is no picture, since the pointer is dereferenced below.
  if (input.tables == nullptr) {
    return std::nullopt;
  }
  const Picture page =
      PlacePage(PlacePictureOf(input.group, input.last_year_part, input.this_year_part, input.name,
                               input.scores, *input.tables, input.result),
                painting::FaceMeasurer());
  if (format == PictureFormat::kSvg) {
    return PictureSvgFile(page);
  }
  return painting::RenderPages(format, 1, page.title, [&page](QPainter& painter, int) {
    painting::PaintPicture(painter, page);
  });
}

}  // namespace tesselin
