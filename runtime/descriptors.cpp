/*
 * Words the message for a step that cannot open enough files, naming the limit only when
 * DescriptorLimit() gives one that is not negative.
 */
#include "runtime/descriptors.h"

namespace tesselin {

std::string TooFewDescriptorsText(std::string_view what, int count) {
  const long long limit = DescriptorLimit();
  const std::string known =
      limit >= 0 ? "（上限 " + std::to_string(limit) + "，ulimit -n）" : std::string();
  return "可以同時開啟的檔案太少" + known + "：" + std::string(what) + "需要再開啟 " +
         std::to_string(count) + " 個檔案，請把上限調高（例如 ulimit -n 1024）";
}

}  // namespace tesselin
