/*
 * Builds the Chinese messages for outputs that fail. Paths pass through PathToUtf8() and
 * DisplayText() on their way in, but shown_name and the reasons are inserted as they are, so
 * callers must hand over shown_name ready for display. OutputFileFailureText() chooses by
 * Refusal() between the plain message and one that explains why the file cannot be replaced.
 */
#include "runtime/output_texts.h"

#include "runtime/paths.h"
#include "runtime/utf8.h"

namespace tesselin {

std::string TemporaryFileText(const std::filesystem::path& temporary, std::string_view reason) {
  return "無法寫入暫存檔：" + DisplayText(PathToUtf8(temporary)) + "（" + std::string(reason) +
         "）";
}

std::string OutputFailureDetail(const std::filesystem::path& temporary, std::string_view reason) {
  const std::string where = temporary.empty() ? std::string(reason)
                                              : "暫存檔 " + DisplayText(PathToUtf8(temporary)) +
                                                    "：" + std::string(reason);
  return where.empty() ? std::string() : "（" + where + "）";
}

std::string OutputFileText(std::string_view shown_name, const std::filesystem::path& temporary,
                           std::string_view reason) {
  return "無法寫入輸出檔：" + std::string(shown_name) + OutputFailureDetail(temporary, reason);
}

std::string OutputFileFailureText(const OutputFile& file, std::string_view shown_name) {
  // For a target written straight, Target() is empty and so is this text, but it then goes unused:
  // OutputFile sets a refusal only for a replaced target.
  const std::string folder = DisplayText(PathToUtf8(file.Target().parent_path()));
  std::string why;
  switch (file.Refusal()) {
    case ReplaceRefusal::kNone:
      return OutputFileText(shown_name, file.FailedFile(), file.Error());
    case ReplaceRefusal::kClosedFolder:
      why = "資料夾 " + folder + " 不讓人在裡面建立檔案，這個檔無法整個換新";
      break;
    case ReplaceRefusal::kStickyFolder:
      why = "資料夾 " + folder + " 是共用的（sticky），只有檔案的主人能取代它";
      break;
    case ReplaceRefusal::kMountPoint:
      why = "這個檔是掛載（mount）在這裡的，無法換成新檔";
      break;
  }
  // Shared by the three refusals, which only fill in why; kNone has already returned.
  return "無法寫入輸出檔：" + std::string(shown_name) + "（" + why +
         "；這個檔本身可以寫入：請寫到標準輸出，再用 > 存進這個檔）";
}

std::string SharedFolderLinkText(const std::filesystem::path& link) {
  return "連結 " + DisplayText(PathToUtf8(link)) +
         " 屬於別的使用者，又在人人可寫的 sticky 資料夾（例如 /tmp）裡，不跟著它寫入";
}

}  // namespace tesselin
