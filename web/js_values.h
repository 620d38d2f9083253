#pragma once

// Texts, bytes and arrays between the core and the page's script, shared by
// the page's modules (bindings.cpp, class_list_binding.cpp, tables_binding.cpp
// and workbook_binding.cpp).

#include <emscripten/val.h>

#include <string>
#include <string_view>
#include <vector>

namespace tesselin::web {

// A UTF-8 text as a JavaScript string (a bare char* would be read as
// Latin-1).
inline emscripten::val Text(std::string_view text) {
  return emscripten::val(std::string(text));
}

// Bytes as a Uint8Array of their own (a copy), so that they reach a
// download unchanged.
inline emscripten::val Bytes(const std::string& bytes) {
  const emscripten::val view(emscripten::typed_memory_view(
      bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
  return emscripten::val::global("Uint8Array").new_(view);
}

// The bytes of a Uint8Array (or an array of numbers from 0 to 255).
inline std::string BytesOf(const emscripten::val& array) {
  const std::vector<unsigned char> data =
      emscripten::convertJSArrayToNumberVector<unsigned char>(array);
  return std::string(data.begin(), data.end());
}

// A JavaScript array of convert(item) for every item of `range`, in order.
template <typename Range, typename Convert>
emscripten::val ArrayOf(const Range& range, Convert convert) {
  emscripten::val out = emscripten::val::array();
  for (const auto& item : range) {
    out.call<void>("push", convert(item));
  }
  return out;
}

// The bytes of this module's WebAssembly memory, which grows and never
// shrinks: the most the module has needed.
inline double WasmMemoryBytes() {
  return static_cast<double>(__builtin_wasm_memory_size(0)) * 65536.0;
}

}  // namespace tesselin::web
