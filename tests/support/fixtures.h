#pragma once

#include <string>

namespace tesselin::testing {

// The folder of the hand-made distribution files (tests/fixtures), for a
// test target that defines TESSELIN_FIXTURES.
inline std::string FixturesDir() {
  return TESSELIN_FIXTURES;
}

}  // namespace tesselin::testing
