#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tesselin {

// The five exam subjects, always in this order: every row of controls, every
// file record and every set of tables follows it.
enum class Subject { Chinese, English, Math, Specialty1, Specialty2 };
inline constexpr std::size_t kSubjectCount = 5;
inline constexpr std::array<Subject, kSubjectCount> kSubjects = {
    Subject::Chinese, Subject::English, Subject::Math, Subject::Specialty1, Subject::Specialty2};

// LastYear is the reference year, ThisYear the candidate's year.
enum class ExamYear { LastYear, ThisYear };
inline constexpr std::size_t kYearCount = 2;

inline constexpr std::size_t Index(Subject subject) {
  return static_cast<std::size_t>(subject);
}
inline constexpr std::size_t Index(ExamYear year) {
  return static_cast<std::size_t>(year);
}

// The caption of a subject as the windows show it: "國文", "英文", "數學",
// "專一", "專二".
[[nodiscard]] std::string_view SubjectCaption(Subject subject);

// The five captions in their order, `separator` between each two:
// SubjectCaptions("、") is "國文、英文、數學、專一、專二".
[[nodiscard]] std::string SubjectCaptions(std::string_view separator);

// The English name used in machine-readable output: "Chinese", "English",
// "Math", "Specialty1", "Specialty2".
[[nodiscard]] std::string_view SubjectName(Subject subject);

}  // namespace tesselin
