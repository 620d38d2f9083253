#pragma once

#include <string>

namespace tesselin {

// The system's text of the errno value `code` ("Permission denied"); any
// value is accepted (an unknown one gives the system's "Unknown error N").
[[nodiscard]] std::string ErrnoText(int code);

}  // namespace tesselin
