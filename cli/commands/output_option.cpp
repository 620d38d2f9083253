/*
 * Checks the name given to -o while the command line is parsed: an empty result accepts it, any
 * other text is the reason for refusing it.
 */
#include "cli/commands/output_option.h"

#include "runtime/output_plan.h"
#include "runtime/paths.h"
#include "runtime/utf8.h"

namespace tesselin::cli {

CLI::Validator OutputNameValidator() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        const std::filesystem::path name = PathFromUtf8(value);
        switch (KindOfOutputName(name)) {
          case OutputNameKind::kFile:
            return {};
          case OutputNameKind::kEmpty:
            return "輸出檔的名稱是空的（要寫到標準輸出請用 -o - 或不加 -o）";
          case OutputNameKind::kFolder:
            // Leaves the switch for the message below, which quotes the reason PlanOutput gives.
            break;
        }
        return "「" + DisplayText(value) + "」指的是資料夾，不能當輸出檔（" +
               PlanOutput(name).error + "）";
      },
      "");
}

}  // namespace tesselin::cli
