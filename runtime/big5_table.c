/* Writes the host system's Big5 (iconv's BIG5, as tesselin-cli converts on
 * Linux) as C++ tables, for the WebAssembly build, whose C library has no
 * Big5. Kept small, since the page downloads them:
 * - the code point of every two-byte character, lead byte by lead byte from
 *   the first lead that has one to the last, each over the 157 trail bytes
 *   0x40-0x7E and 0xA1-0xFE (0 where a pair is no character);
 * - the one-byte characters above 0x7F;
 * - the conversion to Big5 as the few code points where it is not the
 *   smallest Big5 form that reads as that code point (0 where the code point
 *   has no Big5 form at all).
 * Fails when the system's Big5 does not fit that shape (a trail byte
 * outside those ranges, a code point above U+FFFF in a pair).
 * With --pairs it writes every character instead, both ways, as
 * {big5, code point} pairs, for the test that holds the small tables to the
 * system's conversion.
 * Compiled for the host at configure time (runtime/CMakeLists.txt) and run
 * once:
 *   big5_table > big5_table.inc
 *   big5_table --pairs > big5_pairs.inc
 */
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static iconv_t from_big5;
static iconv_t to_big5;

/* The code point of the Big5 bytes given, or 0 when they are not one
 * character. */
static unsigned FromBig5(const char* bytes, size_t length) {
  char in[2];
  unsigned char out[8];
  memcpy(in, bytes, length);
  char* in_at = in;
  char* out_at = (char*)out;
  size_t in_left = length, out_left = sizeof out;
  iconv(from_big5, NULL, NULL, NULL, NULL);
  if (iconv(from_big5, &in_at, &in_left, &out_at, &out_left) == (size_t)-1 || in_left != 0 ||
      sizeof out - out_left != 4) {
    return 0;
  }
  return out[0] | out[1] << 8 | out[2] << 16 | (unsigned)out[3] << 24;
}

/* The Big5 form of `code` (one byte below 0x100, or two), or 0 when it has
 * none. */
static unsigned ToBig5(unsigned code) {
  unsigned char in[4] = {code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF, 0};
  char out[8];
  char* in_at = (char*)in;
  char* out_at = out;
  size_t in_left = 4, out_left = sizeof out;
  iconv(to_big5, NULL, NULL, NULL, NULL);
  if (iconv(to_big5, &in_at, &in_left, &out_at, &out_left) == (size_t)-1 || in_left != 0) {
    return 0;
  }
  const size_t length = sizeof out - out_left;
  if (length == 1) {
    return (unsigned char)out[0];
  }
  if (length == 2) {
    return (unsigned)((unsigned char)out[0] << 8 | (unsigned char)out[1]);
  }
  return 0;
}

static int IsTrail(unsigned trail) {
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
}

static int WritePairs(void) {
  printf("// Made by runtime/big5_table.c --pairs from the system's iconv (BIG5).\n");
  printf("constexpr Big5Pair kBig5ToUnicodePairs[] = {\n");
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    const char in[1] = {(char)byte};
    const unsigned code = FromBig5(in, 1);
    if (code != 0) {
      printf("    {0x%04X, 0x%04X},\n", byte, code);
    }
  }
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const char in[2] = {(char)lead, (char)trail};
      const unsigned code = FromBig5(in, 2);
      if (code != 0) {
        printf("    {0x%04X, 0x%04X},\n", lead << 8 | trail, code);
      }
    }
  }
  printf("};\n");
  printf("constexpr Big5Pair kUnicodeToBig5Pairs[] = {\n");
  for (unsigned code = 0x80; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) {
      continue;
    }
    const unsigned big5 = ToBig5(code);
    if (big5 != 0) {
      printf("    {0x%04X, 0x%04X},\n", big5, code);
    }
  }
  printf("};\n");
  return 0;
}

static int WriteTables(void) {
  /* The smallest Big5 form that reads as each code point of the BMP. */
  unsigned* smallest = calloc(0x10000, sizeof *smallest);
  unsigned codes[0x7F][0xBF];
  unsigned first_lead = 0, last_lead = 0;
  if (smallest == NULL) {
    return 1;
  }
  memset(codes, 0, sizeof codes);
  printf("// Made by runtime/big5_table.c from the system's iconv (BIG5).\n");
  printf("constexpr Big5Pair kBig5SingleBytes[] = {\n");
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    const char in[1] = {(char)byte};
    const unsigned code = FromBig5(in, 1);
    if (code == 0) {
      continue;
    }
    if (code > 0xFFFF) {
      fprintf(stderr, "big5_table: byte 0x%02X reads as U+%X, above U+FFFF\n", byte, code);
      return 1;
    }
    printf("    {0x%04X, 0x%04X},\n", byte, code);
    if (smallest[code] == 0) {
      smallest[code] = byte;
    }
  }
  printf("};\n");
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const char in[2] = {(char)lead, (char)trail};
      const unsigned code = FromBig5(in, 2);
      if (code == 0) {
        continue;
      }
      if (!IsTrail(trail) || code > 0xFFFF) {
        fprintf(stderr, "big5_table: 0x%02X%02X (U+%X) does not fit the table\n", lead, trail, code);
        return 1;
      }
      codes[lead - 0x80][trail - 0x40] = code;
      if (first_lead == 0) {
        first_lead = lead;
      }
      last_lead = lead;
      if (smallest[code] == 0) {
        smallest[code] = lead << 8 | trail;
      }
    }
  }
  if (first_lead == 0) {
    fprintf(stderr, "big5_table: iconv's BIG5 has no two-byte character\n");
    return 1;
  }
  printf("constexpr unsigned kBig5FirstLead = 0x%02X;\n", first_lead);
  printf("constexpr unsigned kBig5LastLead = 0x%02X;\n", last_lead);
  printf("constexpr std::uint16_t kBig5Codes[] = {\n");
  for (unsigned lead = first_lead; lead <= last_lead; ++lead) {
    unsigned column = 0;
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (!IsTrail(trail)) {
        continue;
      }
      printf("%s0x%X,", column % 16 == 0 ? "    " : " ", codes[lead - 0x80][trail - 0x40]);
      if (++column % 16 == 0) {
        printf("\n");
      }
    }
    printf("\n");
  }
  printf("};\n");
  printf("constexpr Big5Pair kToBig5Exceptions[] = {\n");
  for (unsigned code = 0x80; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) {
      continue;
    }
    const unsigned big5 = ToBig5(code);
    const unsigned derived = code <= 0xFFFF ? smallest[code] : 0;
    if (big5 != derived) {
      printf("    {0x%04X, 0x%04X},\n", big5, code);
    }
  }
  printf("    {0, 0}};\n");
  free(smallest);
  return 0;
}

int main(int argc, char** argv) {
  from_big5 = iconv_open("UTF-32LE", "BIG5");
  to_big5 = iconv_open("BIG5", "UTF-32LE");
  if (from_big5 == (iconv_t)-1 || to_big5 == (iconv_t)-1) {
    fprintf(stderr, "big5_table: iconv has no BIG5\n");
    return 1;
  }
  const int result = argc > 1 && strcmp(argv[1], "--pairs") == 0 ? WritePairs() : WriteTables();
  iconv_close(from_big5);
  iconv_close(to_big5);
  return result;
}
