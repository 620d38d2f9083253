#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "core/distribution_file.h"
#include "core/score_tables.h"

namespace tesselin {

struct ImportResult {
  bool ok = false;
  TopScores top_scores{};   // on success
  ImportFailure failure{};  // otherwise
};

// The import of one group and two years into the ten tables: checks both
// year texts (TypedStrictNumber: "１１４" is year 114), names the two distribution files
// (DistributionFileName), looks each one up in `folders` in order and opens it, and builds the
// tables (ImportDistributionFiles). Each file is read from the first folder
// that holds an entry of its name (FindInFolders), so the two may come from
// different folders; names are resolved against the folders, the current
// directory is never changed. A file that no folder holds fails as
// kCannotOpen, as does an empty list; a folder that cannot be searched
// before the file is found fails as kCannotSearch, never passing on to the
// folders after it. It is all or nothing: the files are read into a copy of
// `tables`, which replaces `tables` only when the import succeeds, so a
// failed import leaves `tables` exactly as they were. Both files are closed
// before it returns.
[[nodiscard]] ImportResult ImportTables(const std::vector<std::filesystem::path>& folders,
                                        std::string_view last_year_text,
                                        std::string_view this_year_text,
                                        std::string_view group_text, ScoreTables& tables);

// The same import from the one folder `folder`.
[[nodiscard]] ImportResult ImportTables(const std::filesystem::path& folder,
                                        std::string_view last_year_text,
                                        std::string_view this_year_text,
                                        std::string_view group_text, ScoreTables& tables);

}  // namespace tesselin
