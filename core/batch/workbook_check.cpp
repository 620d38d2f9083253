/*
 * Reads the first sheet of a finished workbook back through minizip in pieces of up to 1 MiB,
 * counting row tags and keeping only a few bytes between pieces, so a long sheet never sits in
 * memory whole. What the loop gathers is judged after the entry is closed.
 */
#include "core/batch/workbook_check.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "runtime/numbers.h"

#ifdef TESSELIN_HAVE_MINIZIP
#include <minizip/unzip.h>
#endif

namespace tesselin {

#ifdef TESSELIN_HAVE_MINIZIP

bool CanCheckWorkbooks() {
  return true;
}

std::string WorkbookSheetProblem(const std::filesystem::path& path, unsigned long long rows) {
  unzFile zip = unzOpen64(path.c_str());
  if (zip == nullptr) {
    return "不是完整的 zip 檔";
  }
  std::string problem;
  if (unzLocateFile(zip, "xl/worksheets/sheet1.xml", 1) != UNZ_OK ||
      unzOpenCurrentFile(zip) != UNZ_OK) {
    problem = "找不到工作表";
  } else {
    constexpr std::string_view kRow = "<row ";
    constexpr std::string_view kEnd = "</worksheet>";
    std::vector<char> buffer(1 << 20);
    std::string edge;  // the last bytes of the piece before, fewer than a "<row "
    std::string tail;  // the last bytes of the sheet
    unsigned long long found = 0;
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) >
           0) {
      const std::string_view piece(buffer.data(), static_cast<std::size_t>(got));
      // A "<row " that starts in the piece before and ends in this one.
      const std::string joint = edge + std::string(piece.substr(0, kRow.size() - 1));
      for (std::size_t at = joint.find(kRow); at != std::string::npos && at < edge.size();
           at = joint.find(kRow, at + 1)) {
        ++found;
      }
      // Tags whole within this piece. A tag cut as "<ro" and "w r=" is missed here but found in
      // `joint`; `edge` holds at most four bytes, too few for the five of "<row ", so no tag
      // counts twice.
      for (std::size_t at = piece.find(kRow); at != std::string_view::npos;
           at = piece.find(kRow, at + kRow.size())) {
        ++found;
      }
      edge += piece.substr(piece.size() - std::min(piece.size(), kRow.size() - 1));
      edge.erase(0, edge.size() - std::min(edge.size(), kRow.size() - 1));
      // Keeps the last 28 bytes: the 12 of the end tag and 16 to spare for blanks and line ends
      // after it.
      tail += piece.substr(piece.size() - std::min(piece.size(), kEnd.size() + 16));
      tail.erase(0, tail.size() - std::min(tail.size(), kEnd.size() + 16));
    }
    // minizip compares the CRC on closing, and only once the entry has been read to its end, so
    // this follows the loop.
    const int closed = unzCloseCurrentFile(zip);
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ')) {
      tail.pop_back();
    }
    // Damage is told first, since a sheet cut short would also fail the tests of its end and row
    // count.
    if (got < 0 || closed == UNZ_CRCERROR) {
      problem = "工作表無法解壓縮";
    } else if (!tail.ends_with(kEnd)) {
      problem = "工作表沒有結尾";
    } else if (found != rows) {
      problem = "工作表有 " + WholeToText(static_cast<long long>(found)) + " 列，應有 " +
                WholeToText(static_cast<long long>(rows)) + " 列";
    }
  }
  unzClose(zip);
  return problem;
}

#else

bool CanCheckWorkbooks() {
  return false;
}

std::string WorkbookSheetProblem(const std::filesystem::path&, unsigned long long) {
  return {};
}

#endif

}  // namespace tesselin
