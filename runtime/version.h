#pragma once

#include <string>

namespace tesselin {

// The program's version number ("1.0.0"), as the build sets it from the
// project's version; "1.0.0" for a build that sets none.
[[nodiscard]] std::string ProgramVersion();

}  // namespace tesselin
