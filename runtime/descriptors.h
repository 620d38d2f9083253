#pragma once

#include <string>
#include <string_view>

namespace tesselin {

// True when this process may open `count` more files now (POSIX: that many
// descriptors are free under its limit, `ulimit -n`; found by taking them
// and giving them back). Always true on Windows, which has no such limit.
[[nodiscard]] bool DescriptorsAvailable(int count);

// The process's limit of open files (`ulimit -n`), or -1 when there is none.
[[nodiscard]] long long DescriptorLimit();

// "可以同時開啟的檔案太少（上限 N，ulimit -n）：WHAT 需要再開啟 COUNT 個檔案，請把上限調高"
// for a step (`what`, UTF-8) that needs `count` more open files than the
// limit leaves.
[[nodiscard]] std::string TooFewDescriptorsText(std::string_view what, int count);

}  // namespace tesselin
