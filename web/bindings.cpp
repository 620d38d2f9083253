// The page's binding to the core, through embind: texts in, plain
// JavaScript objects of texts and numbers out. The page's script only puts
// these texts into its controls and inserts the picture's SVG text.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/data_listing.h"
#include "core/equivalence_table.h"
#include "core/file_warnings.h"
#include "core/grade_points.h"
#include "core/import_texts.h"
#include "core/picture_colours.h"
#include "core/picture_svg.h"
#include "core/place_layout.h"
#include "core/place_picture.h"
#include "core/rank_conversion.h"
#include "core/result_texts.h"
#include "core/score_tables.h"
#include "core/subjects.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"
#include "runtime/utf8.h"
#include "runtime/version.h"
#include "web/isolated_name.h"
#include "web/js_values.h"
#include "web/page_session.h"
#include "web/samples.h"

namespace tesselin::web {
namespace {

using emscripten::val;

// The longest file name the page keeps, in bytes of UTF-8, as most file
// systems allow.
constexpr std::size_t kMaxFileName = 255;

// The folder of the in-memory file system that holds the data files.
constexpr char kDataFolder[] = "/data";

val Texts(const FiveTexts& texts) {
  return ArrayOf(texts, [](const std::string& text) { return Text(text); });
}

FiveTexts FiveTextsOf(const val& array) {
  FiveTexts texts;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    texts[k] = array[k].as<std::string>();
  }
  return texts;
}

// One panel: its heading and caption, which the page sets above it, and its
// picture as SVG text (ScreenPanel), which the page inserts.
val PanelObject(const PlacePicture& picture, const PlacePanel& panel) {
  val out = val::object();
  out.set("heading", Text(panel.heading));
  out.set("caption", Text(panel.caption));
  out.set("svg", Text(PictureSvgElement(ScreenPanel(picture, panel))));
  // What the panel shows, for those who cannot see it.
  std::string description = panel.heading + " " + panel.caption;
  if (!panel.share_label.empty()) {
    description += "，" + panel.share_label;
  }
  out.set("description", Text(description));
  return out;
}

val PictureObject(const PlacePicture& picture) {
  val out = val::object();
  out.set("title", Text(picture.title));
  out.set("subtitle", Text(picture.subtitle));
  out.set("panels", ArrayOf(picture.panels, [&picture](const PlacePanel& panel) {
            return PanelObject(picture, panel);
          }));
  out.set("legendHeading", Text(picture.legend_heading));
  out.set("thisYearCaption", Text(picture.this_year_caption));
  out.set("lastYearCaption", Text(picture.last_year_caption));
  out.set("candidateCaption", Text(picture.candidate_caption));
  out.set("bandCaption", Text(picture.band_caption));
  out.set("weightedTotalText", Text(picture.weighted_total_text));
  out.set("summaryText", Text(picture.summary_text));
  out.set("groupLine", Text(picture.group_line));
  out.set("foot", Text(picture.foot));
  val colours = val::object();
  for (const auto& [name, role] :
       {std::pair{"thisYear", PictureColour::kThisYear},
        std::pair{"lastYear", PictureColour::kLastYear}, std::pair{"band", PictureColour::kBand},
        std::pair{"bandEdge", PictureColour::kBandEdge},
        std::pair{"candidate", PictureColour::kCandidate}, std::pair{"axis", PictureColour::kAxis},
        std::pair{"grid", PictureColour::kGrid}, std::pair{"muted", PictureColour::kMuted}}) {
    colours.set(name, ColourText(role));
  }
  out.set("colours", colours);
  out.set("bandOpacity", kBandOpacity);
  return out;
}

// The page's side of one main window.
class Page {
 public:
  Page() : session_(kDataFolder) { samples_written_ = session_.WriteSamples(); }

  // Whether the samples are in the data folder.
  [[nodiscard]] bool SamplesWritten() const { return samples_written_; }

  // Where the page writes a data file named `name`.
  [[nodiscard]] std::string DataPath(const std::string& name) const {
    return PathToUtf8(session_.DataFolder() / PathFromUtf8(name));
  }

  // Why a file named `name` cannot be a data file, or the empty text when it
  // can.
  [[nodiscard]] std::string FileNameProblem(const std::string& name) const {
    if (name.size() > kMaxFileName) {
      return IsolatedName(DisplayText(name)) + "：檔名有 " +
             WholeToText(static_cast<std::int64_t>(name.size())) + " 個位元組（UTF-8），超過 " +
             WholeToText(static_cast<std::int64_t>(kMaxFileName)) + " 個位元組，存不進來";
    }
    if (DataFileNamed(name)) {
      return {};
    }
    return IsolatedName(DisplayText(name)) + "：檔名不是資料檔的檔名（資料檔的檔名如 " +
           ExampleDistributionFileName() + "）";
  }

  // Puts a data file that came with the site (its name and bytes) into the
  // data folder, where it replaces a sample of the same name. Returns why it
  // cannot be a data file (FileNameProblem) or could not be written, or the
  // empty text when it is there.
  [[nodiscard]] std::string AddCarriedFile(const std::string& name, const val& bytes) {
    if (std::string problem = FileNameProblem(name); !problem.empty()) {
      return problem;
    }
    std::string data = BytesOf(bytes);
    if (!session_.WriteDataFile(name, data)) {
      return CarriedFileMissing(name);
    }
    carried_.insert_or_assign(name, std::move(data));
    return {};
  }

  // Writes `bytes` into the data folder as the file `name` (a data file the
  // page made, of published tables), replacing one of that name, which is
  // then the user's. Returns why it could not be written, or the empty text.
  [[nodiscard]] std::string AddMadeFile(const std::string& name, const val& bytes) {
    carried_.erase(name);
    if (!session_.WriteDataFile(name, BytesOf(bytes))) {
      return "無法寫入 " + DisplayText(name);
    }
    return {};
  }

  // Puts a data file the user gave (its name and bytes) into the data
  // folder: {problem} when it cannot take it (FileNameProblem, or it could
  // not be written), else {notice}: what it replaced, or the empty text.
  [[nodiscard]] val AddDataFile(const std::string& name, const val& bytes) {
    val out = val::object();
    std::string problem = FileNameProblem(name);
    std::string notice;
    if (problem.empty()) {
      std::error_code error;
      if (std::filesystem::exists(session_.DataFolder() / PathFromUtf8(name), error)) {
        notice = IsolatedName(DisplayText(name)) + "：取代了原有的同名資料檔";
      }
      carried_.erase(name);
      if (!session_.WriteDataFile(name, BytesOf(bytes))) {
        problem = "無法寫入 " + IsolatedName(DisplayText(name));
        notice.clear();
      }
    }
    out.set("problem", Text(problem));
    out.set("notice", Text(notice));
    return out;
  }

  // What the page says of a file it could not read (`reason` as the
  // browser says it).
  [[nodiscard]] static std::string FileUnread(const std::string& name, const std::string& reason) {
    return IsolatedName(DisplayText(name)) + "：讀不到（" + DisplayText(reason) + "）";
  }

  // What the page says when a call of the tables module failed (`reason` as
  // the browser says it: a WebAssembly trap, an abort when its memory ran
  // out): no file was made, and the next tables given get the module anew.
  [[nodiscard]] static std::string MakingFailed(const std::string& reason) {
    return "內部錯誤：做資料檔時出了錯（" + DisplayText(reason) +
           "），沒有做出資料檔；請再給一次表格";
  }

  // Takes the data file `name` the user gave out of the data folder; a
  // sample it had replaced comes back. Returns what the page says of it.
  [[nodiscard]] std::string RemoveDataFile(const std::string& name) {
    std::error_code error;
    std::filesystem::remove(session_.DataFolder() / PathFromUtf8(name), error);
    for (const SampleFile& sample : SampleFiles()) {
      if (sample.name == name && session_.WriteDataFile(name, sample.bytes)) {
        return IsolatedName(DisplayText(name)) + "：已移除，換回範例資料檔";
      }
    }
    return IsolatedName(DisplayText(name)) + "：已移除";
  }

  // What the page says of a data file that came with the site but could not
  // be read (the site's copy missing, offline before it was kept).
  [[nodiscard]] static std::string CarriedFileMissing(const std::string& name) {
    return IsolatedName(DisplayText(name)) +
           "：隨網站附上的資料檔讀不到，請連上網路後重新整理這一頁";
  }

  // The data files, as list shows them (a file that came with the site, and
  // still holds what it came with, says so), and the group and years the
  // page proposes: the first group with a file that came with the site, else
  // the first group, and its two latest years; with the note on the files
  // that came with the site (the empty text when none did).
  [[nodiscard]] val Files() const {
    // The page's own folder in memory, which always reads.
    const std::vector<DataFile> files = ListDataFiles(session_.DataFolder()).files;
    val out = val::object();
    std::vector<std::string> carried_groups;
    std::size_t carried_count = 0;
    out.set("files", ArrayOf(files, [&](const DataFile& file) {
              const DataFileReport report = ReportDataFile(file);
              const std::optional<std::string>& problem = report.problem;
              const bool carried = Carried(PathToUtf8(file.path.filename()));
              if (carried) {
                ++carried_count;
                if (carried_groups.empty() || carried_groups.back() != file.group) {
                  carried_groups.push_back(file.group);
                }
              }
              val item = val::object();
              item.set("file", Text(PathToUtf8(file.path.filename())));
              item.set("group", Text(file.group));
              item.set("year", Text(file.year_part));
              item.set("ok", !problem.has_value());
              item.set("carried", carried);
              item.set("error", problem ? Text(*problem) : val::null());
              // What check warns about the file, beside it.
              item.set("warnings", ArrayOf(report.warnings, [](const FileWarning& w) {
                         return Text(FileWarningText(w));
                       }));
              item.set("line",
                       Text(IsolatedAtStart(DataFileLine(file, problem), DisplayText(file.group)) +
                            (carried ? kCarriedMark : "")));
              return item;
            }));
    out.set("carriedNote", Text(CarriedNote(carried_count, carried_groups)));
    // Each group once, with its years, in the listing's order.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (const DataFile& file : files) {
      if (groups.empty() || groups.back().first != file.group) {
        groups.emplace_back(file.group, std::vector<std::string>{});
      }
      groups.back().second.push_back(file.year_part);
    }
    out.set("groups", ArrayOf(groups, [](const auto& group) {
              val item = val::object();
              item.set("group", Text(group.first));
              item.set("years",
                       ArrayOf(group.second, [](const std::string& year) { return Text(year); }));
              return item;
            }));
    val suggestion = val::null();
    if (!groups.empty()) {
      auto proposed = groups.begin();
      if (!carried_groups.empty()) {
        proposed = std::find_if(groups.begin(), groups.end(), [&](const auto& group) {
          return group.first == carried_groups.front();
        });
      }
      const std::vector<std::string>& years = proposed->second;
      suggestion = val::object();
      suggestion.set("group", Text(proposed->first));
      suggestion.set("lastYear", Text(years.size() > 1 ? years[years.size() - 2] : years.back()));
      suggestion.set("thisYear", Text(years.back()));
    }
    out.set("suggestion", suggestion);
    return out;
  }

  // The import of 匯入資料.
  [[nodiscard]] val Import(const std::string& last_year_text, const std::string& this_year_text,
                           const std::string& group_text) {
    const PageSession::ImportOutcome outcome =
        session_.Import(last_year_text, this_year_text, group_text);
    val out = val::object();
    out.set("ok", outcome.ok);
    out.set("status", Text(outcome.status));
    out.set("topBoxes", ArrayOf(outcome.top_boxes, [](const std::optional<std::string>& box) {
              return box ? Text(*box) : val::null();
            }));
    out.set("message", Text(outcome.message));
    out.set("title", Text(outcome.title));
    out.set("reason", Text(outcome.reason));
    return out;
  }

  // The rank conversion of 開始換算, from the five score boxes' texts.
  [[nodiscard]] val ConvertScoreBoxes(const val& score_texts) const {
    const PageSession::RankOutcome outcome = session_.ConvertScoreBoxes(FiveTextsOf(score_texts));
    val out = val::object();
    out.set("scoreTexts", Texts(outcome.boxes.texts));
    out.set("ok", outcome.result.has_value());
    if (!outcome.result) {
      out.set("refused", static_cast<int>(Index(*outcome.refused)));
      out.set("message", Text(outcome.message));
      out.set("title", Text(outcome.title));
      return out;
    }
    const RankCells cells = RankCellsOf(*outcome.result);
    out.set("lower", Texts(cells.lower));
    out.set("upper", Texts(cells.upper));
    out.set("lowerTotal", Text(cells.lower_total));
    out.set("weightedLowerTotal", Text(cells.weighted_lower_total));
    out.set("upperTotal", Text(cells.upper_total));
    out.set("weightedUpperTotal", Text(cells.weighted_upper_total));
    out.set("weightedTotalText", Text(cells.weighted_total_text));
    out.set("summary", Text(cells.summary_text));
    out.set("picture", PictureObject(PlacePictureOf(
                           IsolatedName(DisplayText(session_.Group())), session_.LastYearPart(),
                           session_.ThisYearPart(), "", outcome.boxes.scores, session_.Tables(),
                           *outcome.result)));
    return out;
  }

  // The grade-point conversion of the second 開始換算, from the texts of the
  // top-score boxes, the bound cells and the score boxes: a top score or a
  // score that is neither empty nor a number (TypedStrictNumber) is refused.
  [[nodiscard]] val ConvertGradePointBoxes(const val& last_year_tops, const val& this_year_tops,
                                           const val& lower_bounds, const val& upper_bounds,
                                           const val& raw_scores) const {
    GradePointTexts texts;
    texts.last_year_tops = FiveTextsOf(last_year_tops);
    texts.this_year_tops = FiveTextsOf(this_year_tops);
    texts.lower_bounds = FiveTextsOf(lower_bounds);
    texts.upper_bounds = FiveTextsOf(upper_bounds);
    texts.raw_scores = FiveTextsOf(raw_scores);
    val out = val::object();
    // A box that holds what is not a number is refused, naming it; the
    // caret goes into it (`refused`: the index of the box among last year's
    // five top scores, this year's five, then the five score boxes).
    if (const std::optional<TopScoreBox> top = FirstTopScoreNotANumber(texts)) {
      out.set("ok", false);
      out.set("refused", static_cast<int>(Index(top->year) * kSubjectCount + Index(top->subject)));
      out.set("message", Text(TopScoreNotANumberMessage(*top)));
      out.set("title", Text(kMessageTitle));
      return out;
    }
    if (const std::optional<Subject> score =
            ReadScoreBoxesStrictly(texts.raw_scores).not_a_number) {
      out.set("ok", false);
      out.set("refused", static_cast<int>(kYearCount * kSubjectCount + Index(*score)));
      out.set("message", Text(ScoreNotANumberMessage(*score)));
      out.set("title", Text(kMessageTitle));
      return out;
    }
    const GradePointCells cells = GradePointCellsOf(ConvertGradePoints(ReadGradePointTexts(texts)));
    out.set("ok", true);
    out.set("lower", Texts(cells.lower));
    out.set("upper", Texts(cells.upper));
    out.set("lowerTotal", Text(cells.lower_total));
    out.set("upperTotal", Text(cells.upper_total));
    out.set("summary", Text(cells.summary_text));
    return out;
  }

  // The title of the whole table of the last successful import; null before
  // any import has succeeded.
  [[nodiscard]] val TableTitle() const {
    if (!session_.Imported()) {
      return val::null();
    }
    return Text(EquivalenceTitle(IsolatedName(DisplayText(session_.Group())),
                                 session_.LastYearPart(), session_.ThisYearPart()));
  }

  // What the last successful import was made of, for the page's other
  // modules (the class list's, the workbook's), which import the same
  // tables again (web/given_import.h): the import's three texts as given and
  // both distribution files as they were read, {lastYear, thisYear, group,
  // files: [{name, bytes}, ...]}. Null before any import has succeeded.
  [[nodiscard]] val ImportSource() const {
    if (!session_.Imported()) {
      return val::null();
    }
    const PageSession::ImportSource& source = session_.Source();
    val out = val::object();
    out.set("lastYear", Text(source.last_year_text));
    out.set("thisYear", Text(source.this_year_text));
    out.set("group", Text(source.group_text));
    out.set("files", ArrayOf(source.files, [](const PageSession::ImportedFile& file) {
              val item = val::object();
              item.set("name", Text(file.name));
              item.set("bytes", Bytes(file.bytes));
              return item;
            }));
    return out;
  }

  // The bytes of the WebAssembly memory, which grows and never shrinks: the
  // most the page's core has needed.
  [[nodiscard]] double MemoryBytes() const { return WasmMemoryBytes(); }

  // The whole table of the last successful import, with its CSV; null
  // before any import has succeeded.
  [[nodiscard]] val Table() const {
    if (!session_.Imported()) {
      return val::null();
    }
    const EquivalenceTable table(session_.Tables(), session_.ImportedTopScores());
    const EquivalenceRows rows = EquivalenceRowsOf(table);
    val out = val::object();
    out.set("title", Text(EquivalenceTitle(IsolatedName(DisplayText(session_.Group())),
                                           session_.LastYearPart(), session_.ThisYearPart())));
    out.set("note", Text(kEquivalenceNote));
    out.set("scoreCaption", Text(kEquivalenceScoreCaption));
    out.set("subjects",
            ArrayOf(kSubjects, [](Subject subject) { return Text(SubjectCaption(subject)); }));
    out.set("columns",
            ArrayOf(kEquivalenceColumnCaptions, [](const char* caption) { return Text(caption); }));
    out.set("rows", ArrayOf(rows, [](const EquivalenceRow& row) {
              val cells = val::array();
              cells.call<void>("push", Text(WholeToText(row.score)));
              for (std::size_t k = 0; k < kSubjectCount; ++k) {
                cells.call<void>("push", Text(WholeToText(row.lower[k])));
                cells.call<void>("push", Text(WholeToText(row.upper[k])));
                cells.call<void>("push",
                                 Text(row.grade_point[k] ? WholeToText(*row.grade_point[k]) : ""));
              }
              return cells;
            }));
    out.set("csv", Bytes(EquivalenceCsv(rows)));
    out.set("csvName", Text(EquivalenceCsvName(session_.Group(), session_.LastYearPart(),
                                               session_.ThisYearPart())));
    return out;
  }

 private:
  // What a file that came with the site adds to its line of the listing.
  static constexpr char kCarriedMark[] = "（隨網站附上）";

  // Whether the data folder's file `name` came with the site and still
  // holds what it came with (a file the user added in its place did not).
  [[nodiscard]] bool Carried(const std::string& name) const {
    const auto found = carried_.find(name);
    return found != carried_.end() && session_.ReadDataFile(name) == found->second;
  }

  // The note on the `count` files that came with the site, of `groups`
  // (shown safe); the empty text when none did.
  [[nodiscard]] static std::string CarriedNote(std::size_t count,
                                               const std::vector<std::string>& groups) {
    if (count == 0) {
      return {};
    }
    std::string names;
    for (const std::string& group : groups) {
      names += (names.empty() ? "" : "、") + IsolatedName(DisplayText(group));
    }
    return "這個網站附上了 " + std::to_string(count) + " 個資料檔（" + names +
           "），不必另外加入，離線也能匯入。";
  }

  PageSession session_;
  bool samples_written_ = false;
  // The files that came with the site: name, and the bytes they came with.
  std::map<std::string, std::string> carried_;
};

std::string TrialNotice() {
  return kTrialNotice;
}

}  // namespace
}  // namespace tesselin::web

EMSCRIPTEN_BINDINGS(tesselin_page) {
  using tesselin::web::Page;
  emscripten::class_<Page>("Page")
      .constructor<>()
      .function("samplesWritten", &Page::SamplesWritten)
      .function("dataPath", &Page::DataPath)
      .function("fileNameProblem", &Page::FileNameProblem)
      .function("addCarriedFile", &Page::AddCarriedFile)
      .function("addMadeFile", &Page::AddMadeFile)
      .function("addDataFile", &Page::AddDataFile)
      .function("removeDataFile", &Page::RemoveDataFile)
      .class_function("fileUnread", &Page::FileUnread)
      .class_function("makingFailed", &Page::MakingFailed)
      .class_function("carriedFileMissing", &Page::CarriedFileMissing)
      .function("files", &Page::Files)
      .function("importData", &Page::Import)
      .function("convertRanks", &Page::ConvertScoreBoxes)
      .function("convertGradePoints", &Page::ConvertGradePointBoxes)
      .function("tableTitle", &Page::TableTitle)
      .function("table", &Page::Table)
      .function("importSource", &Page::ImportSource)
      .function("memoryBytes", &Page::MemoryBytes);
  emscripten::function("trialNotice", &tesselin::web::TrialNotice);
  emscripten::function("version", &tesselin::ProgramVersion);
}
