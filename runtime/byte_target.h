#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace tesselin {

// Where the bytes of an output go: a file, standard output, memory.
class ByteTarget {
 public:
  virtual ~ByteTarget() = default;
  // Appends bytes. Returns false on a write error; the target then stays
  // failed and Commit() refuses.
  [[nodiscard]] virtual bool Write(std::string_view bytes) = 0;
  // Drops everything written so far and starts again. Returns false when
  // that is not possible.
  [[nodiscard]] virtual bool Restart() = 0;
  // Finishes the output. Returns false on any failure.
  [[nodiscard]] virtual bool Commit() = 0;
  // Drops the output: what it would replace keeps every byte it had.
  virtual void Discard() = 0;
  // Why the last call failed, in Traditional Chinese; empty when there is
  // nothing to report (a closed pipe).
  [[nodiscard]] virtual std::string FailureText() const = 0;
};

// The bytes in memory, for a page that offers them as a download.
class StringTarget : public ByteTarget {
 public:
  [[nodiscard]] bool Write(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  [[nodiscard]] bool Restart() override {
    bytes_.clear();
    return true;
  }
  [[nodiscard]] bool Commit() override { return true; }
  void Discard() override { bytes_.clear(); }
  [[nodiscard]] std::string FailureText() const override { return {}; }
  [[nodiscard]] const std::string& Bytes() const { return bytes_; }
  // Hands over the bytes written since the last call, keeping none (a page
  // passes the output on a piece at a time).
  [[nodiscard]] std::string TakeBytes() { return std::exchange(bytes_, std::string()); }

 private:
  std::string bytes_;
};

}  // namespace tesselin
