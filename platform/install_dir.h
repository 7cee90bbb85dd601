// install_dir.h: the installation folder when neither VELKOR nor the
// settings store names one. A folder set when the build was configured
// stands; else share/velkor beside the installed library, found from the
// library's own file, so an installation into any prefix finds its data;
// else the data folder of the prefix the build was configured with.
//
// Inline because the interpreter finds the folder the same way, and the
// shared library exports only the public routines.
#pragma once

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

#ifndef VELKOR_INSTALL_DIR
#define VELKOR_INSTALL_DIR ""
#endif
#ifndef VELKOR_DATA_BESIDE_LIBRARY
#define VELKOR_DATA_BESIDE_LIBRARY "../share/velkor"
#endif
#ifndef VELKOR_PREFIX_DATA_DIR
#define VELKOR_PREFIX_DATA_DIR "/usr/local/share/velkor"
#endif

namespace vk::platform {

// The folder for the object file that holds symbol (the library when
// symbol is one of its routines).
inline std::string find_install_dir(const void* symbol) {
  if (VELKOR_INSTALL_DIR[0] != '\0') return VELKOR_INSTALL_DIR;
  Dl_info info{};
  if (dladdr(symbol, &info) != 0 && info.dli_fname) {
    std::string file = info.dli_fname;
    const std::size_t slash = file.rfind('/');
    if (slash != std::string::npos) {
      const std::string dir = file.substr(0, slash + 1) + VELKOR_DATA_BESIDE_LIBRARY;
      struct stat st;
      if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
    }
  }
  return VELKOR_PREFIX_DATA_DIR;
}

}  // namespace vk::platform
