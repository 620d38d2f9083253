/*
 * Prints a table as a PDF of one or more pages, in two steps. LayoutOf fits the title, places the
 * header under the notes and settles how many rows a page takes; DrawTablePage then draws a single
 * page from that unchanging Layout. The layout comes first because the renderer and the footer
 * both need the page count before any page is drawn. The two steps share their spacing, so a
 * changed distance in one needs the matching change in the other.
 */
#include "draw/printed_table.h"

#include <QtCore/QRectF>
#include <QtGui/QPen>

#include <algorithm>

#include "core/place_picture.h"
#include "draw/painting.h"

namespace tesselin {
namespace {

using painting::Anchor;
using painting::DrawText;
using painting::Text;
using painting::TextStyle;

constexpr double kMargin = 40;
constexpr double kTitleBaseline = 60;
constexpr double kNoteHeight = 14;
constexpr double kHeaderRowHeight = 16;
constexpr double kRowHeight = 12.6;
constexpr double kFooterBaseline = painting::kPageHeight - 30;
constexpr double kTableBottom = kFooterBaseline - 24;
constexpr double kFirstColumnWidth = 36;
constexpr double kCellPoints = 9;

const QColor kRuleColour(0x55, 0x55, 0x55);
const QColor kShadeColour(0xee, 0xf2, 0xf7);

// The title takes one line at 13 pt down to 8 pt; a longer one is broken
// into lines that take at most this height, so that the table below it
// still fits the pages it fits with a title of one line.
constexpr double kTitleHeight = 44;
const TextStyle kTitleStyle{.points = 13, .bold = true, .anchor = Anchor::kMiddle};
constexpr double kTitleSmallest = 8;

struct Layout {
  FittedLines title;
  double title_baseline = kTitleBaseline;  // of its first line
  double header_top = 0;
  double rows_top = 0;
  std::size_t rows_per_page = 1;
  std::size_t pages = 1;
};

Layout LayoutOf(const PrintedTable& table) {
  Layout layout;
  const double width = painting::kPageWidth - 2 * kMargin;
  layout.title = painting::FitLines(table.title, width, kTitleHeight, kTitleStyle, kTitleSmallest);
  if (layout.title.lines.size() > 1) {
    // Lines of a title that does not fit on one start nearer the top margin.
    layout.title_baseline = kMargin + layout.title.size;
  }
  const double title_bottom = layout.title_baseline + layout.title.Spread();
  // DrawTablePage puts the first note 16 below title_bottom and each further one kNoteHeight
  // lower. Two notes thus stand at 16 and 30, and the header starts at 10 + 28 = 38, 8 below the
  // last.
  layout.header_top = title_bottom + 10 + kNoteHeight * static_cast<double>(table.notes.size());
  layout.rows_top = layout.header_top + 2 * kHeaderRowHeight;
  const auto capacity = std::max<std::size_t>(
      1, static_cast<std::size_t>((kTableBottom - layout.rows_top) / kRowHeight));
  // An empty table counts as one row, so that it still gets a page with its headers.
  const std::size_t rows = std::max<std::size_t>(1, table.rows.size());
  // Both divisions round up. With 45 rows and a capacity of 40, pages is 84 / 40 = 2 and
  // rows_per_page is 46 / 2 = 23, so the pages take 23 and 22 rows instead of 40 and 5.
  // rows_per_page never exceeds the capacity.
  layout.pages = (rows + capacity - 1) / capacity;
  layout.rows_per_page = (rows + layout.pages - 1) / layout.pages;
  return layout;
}

void DrawTablePage(QPainter& painter, const PrintedTable& table, const Layout& layout,
                   std::size_t page) {
  const double width = painting::kPageWidth - 2 * kMargin;
  const double middle = painting::kPageWidth / 2;
  painting::DrawLines(painter, {middle, layout.title_baseline}, layout.title, kTitleStyle);
  double y = layout.title_baseline + layout.title.Spread() + 16;
  for (const std::string& note : table.notes) {
    const TextStyle note_style{
        .points = 9, .colour = QColor(0x44, 0x44, 0x44), .anchor = Anchor::kMiddle};
    TextStyle fitted_note = note_style;
    // LayoutOf reserves one kNoteHeight per note, so a long note is made smaller rather than
    // broken into lines.
    fitted_note.points = painting::FittingSize(note, width, note_style, 7);
    DrawText(painter, {middle, y}, Text(note), fitted_note);
    y += kNoteHeight;
  }

  // Counting at least one group and one column keeps the two widths below finite when there are no
  // captions.
  const std::size_t groups = std::max<std::size_t>(1, table.group_captions.size());
  const std::size_t columns = std::max<std::size_t>(1, table.column_captions.size());
  const double group_width = (width - kFirstColumnWidth) / static_cast<double>(groups);
  const double column_width = group_width / static_cast<double>(columns);
  // Cell 0 is the first column; the others run on through the groups. With three columns per
  // group, cell 4 is the first column of the second group, 3.5 column widths past the first
  // column.
  const auto column_middle = [&](std::size_t cell) {
    if (cell == 0) {
      return kMargin + kFirstColumnWidth / 2;
    }
    return kMargin + kFirstColumnWidth + column_width * (static_cast<double>(cell - 1) + 0.5);
  };

  const std::size_t first = page * layout.rows_per_page;
  const std::size_t last = std::min(table.rows.size(), first + layout.rows_per_page);
  const double bottom = layout.rows_top + kRowHeight * static_cast<double>(last - first);

  // Every other block of five rows is shaded, so that a row is easy to follow.
  for (std::size_t i = first; i < last; ++i) {
    // The block comes from the row's index in the whole table, not on the page: rows 5 to 9 and 15
    // to 19 are shaded, and a block cut by a page break keeps its shade. The shading is painted
    // first because the texts and rules go on top of it.
    if ((i / 5) % 2 == 1) {
      const double top = layout.rows_top + kRowHeight * static_cast<double>(i - first);
      painter.fillRect(QRectF(kMargin, top, width, kRowHeight), kShadeColour);
    }
  }

  // Both header rows.
  const TextStyle header_style{.points = kCellPoints, .bold = true, .anchor = Anchor::kMiddle};
  // The first column has one caption for both header rows, so it is set half a row lower than the
  // group captions, midway between the two baselines.
  const double header_baseline = layout.header_top + kHeaderRowHeight - 4.5;
  DrawText(painter, {column_middle(0), header_baseline + kHeaderRowHeight / 2},
           Text(table.first_caption), header_style);
  for (std::size_t g = 0; g < table.group_captions.size(); ++g) {
    const double left = kMargin + kFirstColumnWidth + group_width * static_cast<double>(g);
    DrawText(painter, {left + group_width / 2, header_baseline}, Text(table.group_captions[g]),
             {.points = 10, .bold = true, .anchor = Anchor::kMiddle});
    for (std::size_t c = 0; c < table.column_captions.size(); ++c) {
      DrawText(painter, {column_middle(1 + g * columns + c), header_baseline + kHeaderRowHeight},
               Text(table.column_captions[c]), {.points = kCellPoints, .anchor = Anchor::kMiddle});
    }
  }

  // The rows.
  const TextStyle cell_style{.points = kCellPoints, .anchor = Anchor::kMiddle};
  for (std::size_t i = first; i < last; ++i) {
    const double baseline =
        layout.rows_top + kRowHeight * static_cast<double>(i - first) + kRowHeight - 3.2;
    const std::vector<std::string>& row = table.rows[i];
    // Cells are placed by their index alone, so a short row leaves its right-hand columns blank.
    for (std::size_t cell = 0; cell < row.size(); ++cell) {
      TextStyle style = cell_style;
      style.bold = cell == 0;
      DrawText(painter, {column_middle(cell), baseline}, Text(row[cell]), style);
    }
  }

  // Rules: around the header, between the groups, and at the ends.
  painter.setPen(QPen(kRuleColour, 0.9));
  painter.drawLine(QPointF(kMargin, layout.header_top),
                   QPointF(kMargin + width, layout.header_top));
  painter.drawLine(QPointF(kMargin, layout.rows_top), QPointF(kMargin + width, layout.rows_top));
  painter.drawLine(QPointF(kMargin, bottom), QPointF(kMargin + width, bottom));
  painter.setPen(QPen(kRuleColour, 0.4));
  // Starts right of the first column, whose caption spans both header rows.
  painter.drawLine(QPointF(kMargin + kFirstColumnWidth, layout.header_top + kHeaderRowHeight),
                   QPointF(kMargin + width, layout.header_top + kHeaderRowHeight));
  // One more line than there are groups: the last one is the right edge of the table. The left
  // edge is drawn separately below.
  for (std::size_t g = 0; g <= groups; ++g) {
    const double x = kMargin + kFirstColumnWidth + group_width * static_cast<double>(g);
    painter.drawLine(QPointF(x, layout.header_top), QPointF(x, bottom));
  }
  painter.drawLine(QPointF(kMargin, layout.header_top), QPointF(kMargin, bottom));

  DrawText(painter, {middle, kFooterBaseline}, Text(kTrialNotice),
           {.points = 10, .bold = true, .anchor = Anchor::kMiddle});
  DrawText(
      painter, {kMargin + width, kFooterBaseline},
      Text("第 " + std::to_string(page + 1) + " 頁，共 " + std::to_string(layout.pages) + " 頁"),
      {.points = 9, .colour = QColor(0x55, 0x55, 0x55), .anchor = Anchor::kEnd});
}

}  // namespace

std::optional<std::string> RenderTablePdf(const PrintedTable& table) {
  const Layout layout = LayoutOf(table);
  // Pages are numbered from 0 here; DrawTablePage multiplies that by rows_per_page to find the
  // first row and adds 1 for the footer.
  return painting::RenderPages(PictureFormat::kPdf, static_cast<int>(layout.pages), table.title,
                               [&](QPainter& painter, int page) {
                                 DrawTablePage(painter, table, layout,
                                               static_cast<std::size_t>(page));
                               });
}

}  // namespace tesselin
