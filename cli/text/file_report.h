#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/file_warnings.h"
#include "core/score_tables.h"

namespace tesselin::cli {

// One line per subject, each indented by two blanks and ended by a line
// break: "  國文：考生 12893 人，最高分 98" or "  專一：考生 0 人，沒有最高分".
// Counts as DoubleToText writes them.
[[nodiscard]] std::string SubjectLines(const YearTables& tables);

// The subjects as JSON: [{"subject": "Chinese", "examinees": 12893,
// "topScore": 98}, ...], topScore null for a subject without one.
[[nodiscard]] nlohmann::ordered_json SubjectsJson(const YearTables& tables);

// The short English name of a warning's kind for JSON: "extraFields",
// "scoreColumn", "notWhole", "negative", "noExaminees", "strayCharacter".
[[nodiscard]] std::string WarningKindName(FileWarningKind kind);

}  // namespace tesselin::cli
