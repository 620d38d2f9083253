#include <windows.h>

#include "runtime/system/big5.h"

namespace tesselin {
namespace {

// The Windows code page of Big5.
constexpr UINT kBig5CodePage = 950;

}  // namespace

// Through UTF-16, as Windows converts; a character with no form in the
// target, or bytes that are not text of the source, fail the whole text.
std::optional<std::string> system::ConvertBig5(std::string_view text, Big5Direction direction) {
  if (text.empty()) {
    return std::string();
  }
  const bool to_big5 = direction == Big5Direction::kToBig5;
  const UINT from_page = to_big5 ? CP_UTF8 : kBig5CodePage;
  const UINT to_page = to_big5 ? kBig5CodePage : CP_UTF8;
  const int in_size = static_cast<int>(text.size());
  const int wide_size =
      MultiByteToWideChar(from_page, MB_ERR_INVALID_CHARS, text.data(), in_size, nullptr, 0);
  if (wide_size <= 0) {
    return std::nullopt;
  }
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(from_page, MB_ERR_INVALID_CHARS, text.data(), in_size, wide.data(),
                      wide_size);
  BOOL lost = FALSE;
  // Code pages other than UTF-8 tell whether a character had no form.
  BOOL* lost_flag = to_page == CP_UTF8 ? nullptr : &lost;
  const DWORD flags = to_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  const int out_size =
      WideCharToMultiByte(to_page, flags, wide.data(), wide_size, nullptr, 0, nullptr, lost_flag);
  if (out_size <= 0 || lost) {
    return std::nullopt;
  }
  std::string out(static_cast<std::size_t>(out_size), '\0');
  WideCharToMultiByte(to_page, flags, wide.data(), wide_size, out.data(), out_size, nullptr,
                      lost_flag);
  if (lost) {
    return std::nullopt;
  }
  return out;
}

}  // namespace tesselin
