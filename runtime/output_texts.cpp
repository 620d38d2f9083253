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

std::string SharedFolderLinkText(const std::filesystem::path& link) {
  return "連結 " + DisplayText(PathToUtf8(link)) +
         " 屬於別的使用者，又在人人可寫的 sticky 資料夾（例如 /tmp）裡，不跟著它寫入";
}

}  // namespace tesselin
