#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/batch/class_list_sink.h"
#include "runtime/text_encoding.h"

// What a program that writes workbooks needs without linking the workbook
// libraries: the sink's interface, the names of a workbook file and of the
// library, and the workbook module (tesselin-workbooks), which holds the
// sink and its libraries (libxlsxwriter, minizip) and is loaded only by a
// command that writes a workbook.

namespace tesselin {

// The workbook library this build writes with and its licence
// ("libxlsxwriter 1.1.5：BSD-2-Clause"), or empty when it writes none.
[[nodiscard]] std::string WorkbookLibraryText();

// True when this build writes workbooks; without, WorkbookRowSink::Open()
// always fails, there is no workbook module, and a binding says so in its
// own words.
[[nodiscard]] bool WritesWorkbooks();

// True when `file_name` ends in ".xlsx" (any case).
[[nodiscard]] bool IsXlsxFileName(std::string_view file_name);

// A class list's rows written as a workbook (WorkbookRowSink,
// core/batch/workbook_sink.h, says how).
class WorkbookSink : public ClassListSink {
 public:
  // Starts the workbook for `target` (named `name`, UTF-8, in messages),
  // reading cells in `encoding`. Returns false (and sets Error()) when the
  // temporary file or the workbook cannot be made, or when this build writes
  // no workbooks.
  [[nodiscard]] virtual bool Open(const std::filesystem::path& target, std::string_view name,
                                  TextEncoding encoding) = 0;
  // True when the target is a terminal (after Open()).
  [[nodiscard]] virtual bool IsTerminal() const = 0;
};

// The workbook module's functions.
struct WorkbookFunctions {
  // A new WorkbookRowSink, not yet open.
  std::unique_ptr<WorkbookSink> (*make_sink)();
};

// The workbook module's one entry point, extern "C" under this name, a
// ModuleEntryPoint (runtime/loadable_module.h) that gives its
// WorkbookFunctions.
inline constexpr int kWorkbookInterfaceVersion = 1;
inline constexpr char kWorkbookEntryPoint[] = "tesselin_workbook_functions";

}  // namespace tesselin
