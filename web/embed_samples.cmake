# Writes OUTPUT, a C++ source that holds the bytes of every file of SAMPLES
# (a list of paths) under its file name, for web/samples.h. Run with
# cmake -DOUTPUT=... -DSAMPLES=... -P embed_samples.cmake.
set(body "")
set(entries "")
set(index 0)
foreach(sample IN LISTS SAMPLES)
  get_filename_component(name "${sample}" NAME)
  file(READ "${sample}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "constexpr char kSample${index}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${name}\", std::string_view(kSample${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.part" "// Made by web/embed_samples.cmake from samples/; do not edit.
#include \"web/samples.h\"

#include <array>

namespace tesselin::web {
namespace {

${body}
constexpr std::array<SampleFile, ${index}> kSamples = {{
${entries}}};

}  // namespace

std::span<const SampleFile> SampleFiles() {
  return kSamples;
}

}  // namespace tesselin::web
")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
