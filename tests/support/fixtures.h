#pragma once

#include <string>

namespace tesselin::testing {

// The folder of the hand-made distribution files (tests/fixtures), for a
// test target that defines TESSELIN_FIXTURES.
inline std::string FixturesDir() {
  return TESSELIN_FIXTURES;
}

// The path of the file `name` of that folder.
inline std::string FixtureFile(const std::string& name) {
  return FixturesDir() + "/" + name;
}

}  // namespace tesselin::testing
