#pragma once

#include "core/picture.h"
#include "core/place_picture.h"
#include "core/text_fitting.h"

// Where each part of the picture of one candidate's place lies: the printed
// page (A4, in points) and the panels of the web page, laid out by one panel
// rule with the constants of each look.

namespace tesselin {

// The constants of a panel: its width, the plot area's distances from its
// edges, and the sizes and line widths of what it shows. Every length is in
// the units of the picture that holds the panel.
struct PanelLook {
  double width = 0;
  LineCap caps = LineCap::kButt;  // of every line
  double plot_left = 0;
  double plot_right = 0;
  double plot_top = 0;
  double plot_bottom = 0;
  // Whether the panel shows the subject and the caption above the plot
  // (on paper), or leaves them to the page around it.
  bool heading = false;
  double axis_text = 0;         // the size of the axis labels and captions
  double share_label_dy = 0;    // the share marks' baselines below their lines
  double score_label_dy = 0;    // the score marks' baselines below the plot
  double score_caption_dy = 0;  // the score axis caption's baseline below it
  double share_caption_x = 0;   // the share axis caption's middle from the left
  double base_width = 0;        // the line at share 0
  double grid_width = 0;        // the other share lines
  double axis_width = 0;        // the score axis, its ticks
  double band_minimum_width = 0;
  double curve_width = 0;
  double no_data_size = 0;
  double candidate_width = 0;  // the line at the candidate's score
  double dot_radius = 0;
  double dot_edge_width = 0;
  double share_label_size = 0;
  // The share label's half width, for keeping it inside the plot area; 0 to
  // measure the label instead.
  double share_label_half_width = 0;
};

// The panels of the printed page, in points: 261.638 wide, texts of 9 pt
// and up.
[[nodiscard]] const PanelLook& PrintedPanelLook();
// The panels of the web page: 320 x 230 units with texts 15 units high,
// the subject and its caption outside the picture.
[[nodiscard]] const PanelLook& ScreenPanelLook();
inline constexpr double kScreenPanelHeight = 230;

// The panel of `panel` in `look`, with its top left corner at (left, top)
// and `height` high, appended to `shapes`. `measurer` sizes the caption and
// the share label where the look measures them.
void AppendPanel(std::vector<PictureShape>& shapes, const PanelLook& look,
                 const TextMeasurer& measurer, PicturePoint corner, double height,
                 const PlacePicture& picture, const PlacePanel& panel);

// The printed page of `picture` (A4, in points): a heading of the title,
// the name and the subtitle, broken into lines and made smaller to fit;
// two columns of panels in three rows, the legend in the sixth place; the
// foot. Texts are measured by `measurer`.
[[nodiscard]] Picture PlacePage(const PlacePicture& picture, const TextMeasurer& measurer);

// The picture of `panel` as the web page shows it, in ScreenPanelLook,
// kScreenPanelHeight high, titled with the panel's heading; nothing in it is
// measured.
[[nodiscard]] Picture ScreenPanel(const PlacePicture& picture, const PlacePanel& panel);

}  // namespace tesselin
