/*
 * Sorts header text by the words in it. Normalised has to run first: the other functions compare
 * with keys in lower case and without blanks, so a raw "Raw Score" would not match. All of them
 * but IsScoreLabel look for a key anywhere in the label, so one label can satisfy several and the
 * caller's order of tests matters.
 */
#include "core/published_table/header_words.h"

#include <initializer_list>

namespace tesselin::published_table {

std::string Normalised(std::string_view text) {
  static constexpr std::string_view kDropped[] = {
      " ", "\t", "\xE3\x80\x80", "(", ")", "\xEF\xBC\x88", "\xEF\xBC\x89", "_", "."};
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    bool dropped = false;
    for (const std::string_view piece : kDropped) {
      // Pieces are matched as whole UTF-8 sequences. A lead byte never occurs inside another
      // character, so no character is cut in two.
      if (text.substr(i, piece.size()) == piece) {
        i += piece.size();
        dropped = true;
        break;
      }
    }
    if (dropped) {
      continue;
    }
    char c = text[i++];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    out.push_back(c);
  }
  return out;
}

namespace {

bool ContainsAny(std::string_view label, std::initializer_list<std::string_view> keys) {
  for (const std::string_view key : keys) {
    if (label.find(key) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool NamesSubject(std::string_view label, Subject subject) {
  switch (subject) {
    case Subject::Chinese:
      return ContainsAny(label, {"國文", "chinese"});
    case Subject::English:
      return ContainsAny(label, {"英文", "english"});
    case Subject::Math:
      return ContainsAny(label, {"數學", "math"});
    case Subject::Specialty1:
      return ContainsAny(label, {"專一", "專業一", "專業科目一", "專1", "專業1", "專業科目1",
                                 "specialty1", "professional1"});
    case Subject::Specialty2:
      return ContainsAny(label, {"專二", "專業二", "專業科目二", "專2", "專業2", "專業科目2",
                                 "specialty2", "professional2"});
  }
  return false;
}

bool IsScoreLabel(std::string_view label) {
  // Equality, not containment, keeps a header such as "國文分數" from being taken for the score
  // column.
  for (const std::string_view key :
       {"分數", "原始分數", "原始成績", "成績", "得分", "score", "scores", "rawscore"}) {
    if (label == key) {
      return true;
    }
  }
  return false;
}

// CountColumnOf asks this before KindOfLabel, so "累計百分比" is left out rather than read as
// cumulative counts.
bool IsIgnoredLabel(std::string_view label) {
  return ContainsAny(label, {"百分", "%", "\xEF\xBC\x85", "比例", "比率", "percent", "級分"});
}

CountKind KindOfLabel(std::string_view label) {
  // Cumulative words are tried first because "累計人數" also contains "人數".
  if (ContainsAny(label, {"累計", "累積", "累加", "cumulative", "cum"})) {
    return CountKind::kCumulative;
  }
  if (ContainsAny(label, {"人數", "次數", "count", "examinees", "number", "frequency", "freq"})) {
    return CountKind::kPerScore;
  }
  return CountKind::kUnknown;
}

bool IsTotalLabel(std::string_view label) {
  return ContainsAny(label, {"合計", "總計", "總和", "小計", "總人數", "total", "sum"});
}

}  // namespace tesselin::published_table
