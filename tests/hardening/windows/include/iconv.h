#pragma once

// The part of iconv that the command-line tool uses, for the Windows build:
// conversions between UTF-8 and Big5 (Windows code page 950).

#include <cstddef>

using iconv_t = void*;

iconv_t iconv_open(const char* to_code, const char* from_code);
std::size_t iconv(iconv_t cd, char** in_buf, std::size_t* in_left, char** out_buf,
                  std::size_t* out_left);
int iconv_close(iconv_t cd);
