#pragma once

#include <filesystem>
#include <string>

namespace tesselin {

// True where this build can read a workbook back (minizip is linked).
[[nodiscard]] bool CanCheckWorkbooks();

// Reads back the first sheet of the workbook at `path`, as libxlsxwriter
// wrote it: its XML must inflate whole with the CRC the archive holds, end
// with </worksheet> and hold `rows` row elements. libxlsxwriter does not
// check the writes to its own temporary files, so a full temporary folder
// or a file-size limit would otherwise leave a workbook with rows missing.
// Returns empty when the sheet is whole (and when CanCheckWorkbooks() is
// false); otherwise what is wrong, in Traditional Chinese.
[[nodiscard]] std::string WorkbookSheetProblem(const std::filesystem::path& path,
                                               unsigned long long rows);

}  // namespace tesselin
