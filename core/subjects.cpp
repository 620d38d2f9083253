/*
 * Looks up the fixed texts of a subject by its enum value, so both arrays must keep the order in
 * which Subject declares its values.
 */
#include "core/subjects.h"

namespace tesselin {

std::string_view SubjectCaption(Subject subject) {
  static constexpr std::array<std::string_view, kSubjectCount> kCaptions = {"國文", "英文", "數學",
                                                                            "專一", "專二"};
  return kCaptions[Index(subject)];
}

std::string SubjectCaptions(std::string_view separator) {
  std::string out;
  for (const Subject subject : kSubjects) {
    // No caption is empty, so `out` is empty only before the first one and no separator leads the
    // list.
    if (!out.empty()) {
      out += separator;
    }
    out += SubjectCaption(subject);
  }
  return out;
}

std::string_view SubjectName(Subject subject) {
  static constexpr std::array<std::string_view, kSubjectCount> kNames = {
      "Chinese", "English", "Math", "Specialty1", "Specialty2"};
  return kNames[Index(subject)];
}

}  // namespace tesselin
