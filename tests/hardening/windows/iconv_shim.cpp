// iconv over MultiByteToWideChar and WideCharToMultiByte. A call converts all
// of its input at once and hands the result out in as many calls as the
// caller's buffer needs (E2BIG until the last piece); the input is taken only
// with the last piece. An invalid character is EILSEQ.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "iconv.h"

namespace {

constexpr UINT kBig5CodePage = 950;

// The state behind one iconv_t. While converting is true, pending holds the whole result and its
// first handed bytes have already gone out.
struct Converter {
  UINT from = CP_UTF8;
  UINT to = CP_UTF8;
  std::string pending;  // converted, not yet handed out
  std::size_t handed = 0;
  bool converting = false;
};

// Folds ASCII letters only, so "big5" and "Big5" both match; page stays untouched for an unknown
// name.
bool CodePageOf(std::string_view name, UINT& page) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  if (upper == "UTF-8" || upper == "UTF8") {
    page = CP_UTF8;
    return true;
  }
  if (upper == "BIG5" || upper == "BIG-5" || upper == "CP950") {
    page = kBig5CodePage;
    return true;
  }
  return false;
}

bool Convert(const Converter& c, std::string_view in, std::string& out) {
  // The Windows calls fail on a length of 0, so empty input must succeed here.
  if (in.empty()) {
    out.clear();
    return true;
  }
  const int in_size = static_cast<int>(in.size());
  // With no buffer the call only returns the size needed, in UTF-16 units; 0 means the input is
  // invalid in the source code page.
  const int wide_size =
      MultiByteToWideChar(c.from, MB_ERR_INVALID_CHARS, in.data(), in_size, nullptr, 0);
  if (wide_size <= 0) {
    return false;
  }
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(c.from, MB_ERR_INVALID_CHARS, in.data(), in_size, wide.data(), wide_size);
  BOOL used_default = FALSE;
  // Windows accepts no default-character flag for UTF-8, so there the error flag reports bad
  // input. For Big5, a character without an exact match sets used_default instead of turning into
  // a lookalike.
  const DWORD flags = c.to == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL* const default_flag = c.to == CP_UTF8 ? nullptr : &used_default;
  const int out_size =
      WideCharToMultiByte(c.to, flags, wide.data(), wide_size, nullptr, 0, nullptr, default_flag);
  if (out_size <= 0 || used_default) {
    return false;
  }
  out.assign(static_cast<std::size_t>(out_size), '\0');
  WideCharToMultiByte(c.to, flags, wide.data(), wide_size, out.data(), out_size, nullptr,
                      default_flag);
  return !used_default;
}

}  // namespace

iconv_t iconv_open(const char* to_code, const char* from_code) {
  UINT to = 0;
  UINT from = 0;
  if (!CodePageOf(to_code, to) || !CodePageOf(from_code, from)) {
    errno = EINVAL;
    // Callers of iconv_open test for -1, not for null.
    return reinterpret_cast<iconv_t>(-1);
  }
  auto* converter = new Converter;
  converter->from = from;
  converter->to = to;
  return converter;
}

std::size_t iconv(iconv_t cd, char** in_buf, std::size_t* in_left, char** out_buf,
                  std::size_t* out_left) {
  auto* c = static_cast<Converter*>(cd);
  // A call without input resets the converter and drops output not yet handed out.
  if (in_buf == nullptr || *in_buf == nullptr) {
    c->pending.clear();
    c->handed = 0;
    c->converting = false;
    return 0;
  }
  // Later calls skip this and ignore the input, so the caller must pass the same input until the
  // result is complete.
  if (!c->converting) {
    if (!Convert(*c, std::string_view(*in_buf, *in_left), c->pending)) {
      errno = EILSEQ;
      return static_cast<std::size_t>(-1);
    }
    c->handed = 0;
    c->converting = true;
  }
  const std::size_t left = c->pending.size() - c->handed;
  const std::size_t n = left < *out_left ? left : *out_left;
  std::memcpy(*out_buf, c->pending.data() + c->handed, n);
  c->handed += n;
  *out_buf += n;
  *out_left -= n;
  // With 2 bytes pending and room for 1, the first call ends here with handed at 1; the second
  // hands out the other byte and takes the input.
  if (c->handed < c->pending.size()) {
    errno = E2BIG;
    return static_cast<std::size_t>(-1);
  }
  *in_buf += *in_left;
  *in_left = 0;
  c->converting = false;
  return 0;
}

int iconv_close(iconv_t cd) {
  delete static_cast<Converter*>(cd);
  return 0;
}
