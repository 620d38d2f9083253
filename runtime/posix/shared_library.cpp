#include <dlfcn.h>

#include "runtime/system/shared_library.h"

namespace tesselin {

system::SharedLibrary system::OpenSharedLibrary(const std::filesystem::path& path,
                                                const std::string& symbol) {
  SharedLibrary library;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    library.reason = reason != nullptr ? reason : "";
    return library;
  }
  library.opened = true;
  // dlsym gives an object pointer; POSIX makes it convertible to a function's.
  library.symbol = reinterpret_cast<void (*)()>(dlsym(handle, symbol.c_str()));
  return library;
}

}  // namespace tesselin
