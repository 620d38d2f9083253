/* Writes the host system's Big5 (iconv's BIG5, as tesselin-cli converts on
 * Linux) as two C++ tables, for the WebAssembly build, whose C library has
 * no Big5: every two-byte Big5 character with its code point, and every
 * code point that has a Big5 form with that form (one byte, below 0x100, or
 * two). Compiled for the host at
 * configure time (runtime/CMakeLists.txt) and run once:
 *   big5_table > big5_table.inc
 */
#include <iconv.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  iconv_t from_big5 = iconv_open("UTF-32LE", "BIG5");
  iconv_t to_big5 = iconv_open("BIG5", "UTF-32LE");
  if (from_big5 == (iconv_t)-1 || to_big5 == (iconv_t)-1) {
    fprintf(stderr, "big5_table: iconv has no BIG5\n");
    return 1;
  }
  printf("// Made by runtime/big5_table.c from the system's iconv (BIG5).\n");
  printf("constexpr Big5Pair kBig5ToUnicode[] = {\n");
  /* Bytes above 0x7F that are a character alone (0x80), before every pair. */
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    char in[1] = {(char)byte};
    unsigned char out[8];
    char* in_at = in;
    char* out_at = (char*)out;
    size_t in_left = 1, out_left = sizeof out;
    iconv(from_big5, NULL, NULL, NULL, NULL);
    if (iconv(from_big5, &in_at, &in_left, &out_at, &out_left) != (size_t)-1 && in_left == 0 &&
        sizeof out - out_left == 4) {
      const unsigned code = out[0] | out[1] << 8 | out[2] << 16 | (unsigned)out[3] << 24;
      printf("    {0x%04X, 0x%04X},\n", byte, code);
    }
  }
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      char in[2] = {(char)lead, (char)trail};
      unsigned char out[8];
      char* in_at = in;
      char* out_at = (char*)out;
      size_t in_left = 2, out_left = sizeof out;
      iconv(from_big5, NULL, NULL, NULL, NULL);
      if (iconv(from_big5, &in_at, &in_left, &out_at, &out_left) == (size_t)-1 || in_left != 0 ||
          sizeof out - out_left != 4) {
        continue;
      }
      const unsigned code = out[0] | out[1] << 8 | out[2] << 16 | (unsigned)out[3] << 24;
      printf("    {0x%04X, 0x%04X},\n", lead << 8 | trail, code);
    }
  }
  printf("};\n");
  printf("constexpr Big5Pair kUnicodeToBig5[] = {\n");
  for (unsigned code = 0x80; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) {
      continue;
    }
    unsigned char in[4] = {code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF, 0};
    char out[8];
    char* in_at = (char*)in;
    char* out_at = out;
    size_t in_left = 4, out_left = sizeof out;
    iconv(to_big5, NULL, NULL, NULL, NULL);
    if (iconv(to_big5, &in_at, &in_left, &out_at, &out_left) == (size_t)-1 || in_left != 0) {
      continue;
    }
    const size_t length = sizeof out - out_left;
    if (length != 1 && length != 2) {
      continue;
    }
    printf("    {0x%04X, 0x%04X},\n",
           length == 1 ? (unsigned char)out[0]
                       : (unsigned)((unsigned char)out[0] << 8 | (unsigned char)out[1]),
           code);
  }
  printf("};\n");
  iconv_close(from_big5);
  iconv_close(to_big5);
  return 0;
}
