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

}  // namespace tesselin
