/*
 * Keeps one page's import state and moves its data files through a folder on disk. Files are
 * written there first, Import then has ImportTables fill the shared tables from the folder, and
 * ConvertScoreBoxes converts scores against those tables. Refusals come back as texts inside the
 * outcome, while the file helpers report failure by false or nullopt.
 */
#include "web/page_session.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "core/distribution_file.h"
#include "core/import.h"
#include "core/import_texts.h"
#include "core/result_texts.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"
#include "runtime/utf8.h"
#include "web/isolated_name.h"
#include "web/samples.h"

namespace tesselin::web {

PageSession::PageSession(std::filesystem::path data_folder)
    : data_folder_(std::move(data_folder)) {}

// Stops at the first sample that fails; those written before it stay in the folder.
bool PageSession::WriteSamples() const {
  for (const SampleFile& sample : SampleFiles()) {
    if (!WriteDataFile(std::string(sample.name), sample.bytes)) {
      return false;
    }
  }
  return true;
}

bool PageSession::WriteDataFile(const std::string& name, std::string_view bytes) const {
  std::error_code error;
  std::filesystem::create_directories(data_folder_, error);
  // C's streams, as the core reads files: C++'s would bring their locales
  // into the page's first module.
  std::FILE* out = std::fopen((data_folder_ / PathFromUtf8(name)).c_str(), "wb");
  if (out == nullptr) {
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose stands before the && so that the stream is closed even when the write fell short. Its
  // own result counts too, because buffered bytes may reach the file only at closing.
  return std::fclose(out) == 0 && written;
}

std::optional<std::string> PageSession::ReadDataFile(const std::string& name) const {
  std::FILE* in = std::fopen((data_folder_ / PathFromUtf8(name)).c_str(), "rb");
  if (in == nullptr) {
    return std::nullopt;
  }
  std::string bytes;
  char block[4096];
  std::size_t got = 0;
  // Each pass appends just the bytes it got: a file of 5000 bytes gives 4096, then 904, then 0,
  // which ends the loop. An empty file yields an empty string, not nullopt.
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) {
    bytes.append(block, got);
  }
  // fread returns 0 both at the end of the file and on an error, so the stream is asked which it
  // was, before fclose makes it unusable.
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    return std::nullopt;
  }
  return bytes;
}

PageSession::ImportOutcome PageSession::Import(const std::string& last_year_text,
                                               const std::string& this_year_text,
                                               const std::string& group_text) {
  const ImportResult result =
      ImportTables(data_folder_, last_year_text, this_year_text, group_text, tables_);
  ImportSource source{last_year_text, this_year_text, group_text, {}};
  if (result.ok) {
    // The files the import has just read, read again as they are.
    const std::array<const std::string*, kYearCount> years{&last_year_text, &this_year_text};
    for (std::size_t year = 0; year < kYearCount; ++year) {
      ImportedFile& file = source.files[year];
      file.name = DistributionFileName(*years[year], group_text).value_or("");
      file.bytes = ReadDataFile(file.name).value_or("");
    }
  }
  ImportOutcome outcome;
  outcome.ok = result.ok;
  if (!result.ok) {
    outcome.status = kImportFailedStatus;
    outcome.message = kImportFailedMessage;
    outcome.title = kMessageTitle;
    // The file's name isolated for the page (IsolatedAtStart).
    outcome.reason =
        IsolatedAtStart(ImportFailureLine(result.failure), DisplayText(result.failure.file_name));
    return outcome;
  }
  outcome.status = kImportSucceededStatus;
  for (std::size_t year = 0; year < kYearCount; ++year) {
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      if (const std::optional<int> top = result.top_scores[year][k]) {
        // Both years share one flat array: last year's subject k is at k, this year's at
        // kSubjectCount + k. A subject without a top score leaves its entry nullopt.
        outcome.top_boxes[year * kSubjectCount + k] = WholeToText(*top);
      }
    }
  }
  // Reached only on success, as a failure has returned above, so these members keep the values of
  // the previous successful import when a later one fails.
  imported_ = true;
  source_ = std::move(source);
  top_scores_ = result.top_scores;
  group_ = group_text;
  last_year_part_ = YearPart(last_year_text).value_or("");
  this_year_part_ = YearPart(this_year_text).value_or("");
  return outcome;
}

PageSession::RankOutcome PageSession::ConvertScoreBoxes(const FiveTexts& score_texts) const {
  RankOutcome outcome;
  const StrictScoreBoxes read = ReadScoreBoxesStrictly(score_texts);
  // Set before either refusal, so the caller gets the boxes back in every outcome.
  outcome.boxes = read.boxes;
  if (read.not_a_number) {
    outcome.refused = *read.not_a_number;
    outcome.message = ScoreNotANumberMessage(*outcome.refused);
    outcome.title = kMessageTitle;
    return outcome;
  }
  // Ranges are checked only once every text is a number, so a text that is not a number in a later
  // subject is refused ahead of an out-of-range score in an earlier one.
  const RankConversionOutcome conversion = ConvertRanks(tables_, outcome.boxes.scores);
  if (!conversion.result) {
    outcome.refused = conversion.out_of_range->subject;
    outcome.message = RawScoreRangeMessage(*outcome.refused);
    outcome.title = kMessageTitle;
    return outcome;
  }
  outcome.result = conversion.result;
  return outcome;
}

}  // namespace tesselin::web
