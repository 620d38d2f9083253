/*
 * Answers from build switches and a file name's ending alone; no workbook is opened or made.
 */
#include "core/batch/workbook_module.h"

#include "runtime/utf8.h"

#ifdef TESSELIN_HAVE_XLSX
#include <xlsxwriter.h>
#endif

namespace tesselin {

std::string WorkbookLibraryText() {
#ifdef TESSELIN_HAVE_XLSX
  // LXW_VERSION is a string literal of the header compiled against.
  return std::string("libxlsxwriter ") + LXW_VERSION + "：BSD-2-Clause";
#else
  return {};
#endif
}

bool WritesWorkbooks() {
#ifdef TESSELIN_HAVE_XLSX
  return true;
#else
  return false;
#endif
}

bool IsXlsxFileName(std::string_view file_name) {
  return FileExtension(file_name) == "xlsx";
}

}  // namespace tesselin
