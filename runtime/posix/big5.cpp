/*
 * Converts text between UTF-8 and Big5 with iconv, through a fixed buffer that is emptied into the
 * result on each pass. The whole text converts or the result is nullopt.
 */
#include <cerrno>

#include <iconv.h>

#include "runtime/system/big5.h"

namespace tesselin {
namespace {

// iconv's name of the Big5 code page.
constexpr const char* kBig5Name = "BIG5";

}  // namespace

std::optional<std::string> system::ConvertBig5(std::string_view text, Big5Direction direction) {
  const bool to_big5 = direction == Big5Direction::kToBig5;
  iconv_t converter = iconv_open(to_big5 ? kBig5Name : "UTF-8", to_big5 ? "UTF-8" : kBig5Name);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    return std::nullopt;
  }
  std::string out;
  std::string input(text);
  char* in = input.data();
  std::size_t in_left = input.size();
  char buffer[256];
  bool ok = true;
  while (in_left > 0) {
    char* next = buffer;
    std::size_t out_left = sizeof buffer;
    // Advances `in` and `next` and lowers both counts, so the next pass resumes where this one
    // stopped.
    const std::size_t done = iconv(converter, &in, &in_left, &next, &out_left);
    out.append(buffer, static_cast<std::size_t>(next - buffer));
    // E2BIG only means the 256-byte buffer is full: what it holds is already appended, and the
    // loop goes on.
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;  // EILSEQ or EINVAL: not a character of the source or target
      break;
    }
  }
  iconv_close(converter);
  if (!ok) {
    return std::nullopt;
  }
  return out;
}

}  // namespace tesselin
