#pragma once

#include <filesystem>

#include <string>
#include <string_view>
#include "runtime/output_file.h"

namespace tesselin {

// "無法寫入暫存檔：TEMP（reason）": a temporary file that failed.
[[nodiscard]] std::string TemporaryFileText(const std::filesystem::path& temporary,
                                            std::string_view reason);

// "無法寫入輸出檔：NAME（reason）", or "無法寫入輸出檔：NAME（暫存檔 TEMP：reason）"
// when the temporary file beside it (`temporary`, empty when none) is to
// blame; without the parentheses when there is no reason. `shown_name` is
// the output as messages name it (DisplayText).
[[nodiscard]] std::string OutputFileText(std::string_view shown_name,
                                         const std::filesystem::path& temporary,
                                         std::string_view reason);

// The part in parentheses of OutputFileText, for an output that is not a
// named file: "（reason）" or "（暫存檔 TEMP：reason）", empty without a reason.
[[nodiscard]] std::string OutputFailureDetail(const std::filesystem::path& temporary,
                                              std::string_view reason);

// The failure of `file` as its messages say it: "無法寫入輸出檔：NAME（…）"
// (OutputFileText), or where the folder kept an existing target from being
// replaced (OutputFile::Refusal()), what is true and how to get the result:
// "無法寫入輸出檔：NAME（資料夾 DIR 不讓人在裡面建立檔案，這個檔無法整個換新；
// 這個檔本身可以寫入：請寫到標準輸出，再用 > 存進這個檔）". `shown_name` is the
// output as messages name it (DisplayText).
[[nodiscard]] std::string OutputFileFailureText(const OutputFile& file,
                                                std::string_view shown_name);

// "連結 LINK 屬於別的使用者，又在人人可寫的 sticky 資料夾（例如 /tmp）裡，不跟著它寫入": a link
// that the kernel's rule for sticky folders that everyone may write does not let an output follow.
// `link` is shown as DisplayText shows it.
[[nodiscard]] std::string SharedFolderLinkText(const std::filesystem::path& link);

}  // namespace tesselin
