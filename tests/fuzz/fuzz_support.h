#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace tesselin::fuzz {

// Ends the run with a message when a property does not hold; libFuzzer then
// keeps the input that did it.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

inline void Check(bool holds, const char* what) {
  if (!holds) {
    Fail(what);
  }
}

// Takes bytes from the front of a fuzz input.
class Bytes {
 public:
  Bytes(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Left() const { return size_; }

  // The next sizeof(T) bytes as a T, zero-padded when the input runs out.
  template <typename T>
  T Take() {
    unsigned char buffer[sizeof(T)] = {};
    const std::size_t n = size_ < sizeof(T) ? size_ : sizeof(T);
    std::memcpy(buffer, data_, n);
    data_ += n;
    size_ -= n;
    T value;
    std::memcpy(&value, buffer, sizeof(T));
    return value;
  }

  // Whatever is left, as text.
  std::string_view Rest() const {
    return std::string_view(reinterpret_cast<const char*>(data_), size_);
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
};

// `text` (which holds no carriage return) with its line feeds made carriage
// returns: all of them, or every other one, where no line feed follows (a
// CR LF would be one line end where there were two).
inline std::string WithCarriageReturns(std::string_view text, bool every_other) {
  std::string out(text);
  bool turn = true;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\n') {
      if (!every_other || (turn && (i + 1 == out.size() || out[i + 1] != '\n'))) {
        out[i] = '\r';
      }
      turn = !turn;
    }
  }
  return out;
}

}  // namespace tesselin::fuzz
