/*
 * Takes errno texts from the standard library's generic category, whose codes are errno values.
 */
#include "runtime/errno_text.h"

#include <system_error>

namespace tesselin {

std::string ErrnoText(int code) {
  return std::generic_category().message(code);
}

}  // namespace tesselin
