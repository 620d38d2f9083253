#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "core/subjects.h"

namespace tesselin::cli {

// Five strict numbers separated by commas ("87,92,100,5,70"; blanks around
// each are allowed), each read as the characters it shows (TypedStrictNumber:
// "８７" is 87). Returns nullopt for anything else.
[[nodiscard]] std::optional<std::array<double, kSubjectCount>> ParseFiveNumbers(
    std::string_view text);

// The five comma-separated pieces of `text`, each unchanged, when there are
// exactly five and each is a strict number as TypedStrictNumber reads it ("87, 92,100,5,70" gives "
// 92" as its second piece). Returns nullopt for anything else. For commands that pass the texts on
// as a user would have typed them into five boxes.
[[nodiscard]] std::optional<std::array<std::string, kSubjectCount>> FiveNumberTexts(
    std::string_view text);

// A CLI11 check for an option that takes five numbers as FiveNumberTexts
// reads them; its message names `what` ("成績", "去年最高分") and shows
// `example` ("87,92,100,5,70").
[[nodiscard]] CLI::Validator FiveNumbersValidator(const std::string& what,
                                                  const std::string& example);

// Adds the required --scores option of every command that takes one
// candidate's five raw scores (convert, plot), checked as FiveNumberTexts
// reads them.
void AddScoresOption(CLI::App& command, std::string& scores);

}  // namespace tesselin::cli
