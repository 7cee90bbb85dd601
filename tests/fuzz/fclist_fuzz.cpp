// fclist_fuzz.cpp: the reader of fontconfig's listing of the installed
// fonts on any bytes, asked for a file name, a family and a name that
// nothing lists.
#include <cstdint>
#include <string>

#include "platform/font_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string listing(reinterpret_cast<const char*>(data), size);
  std::string path;
  for (const char* name : {"LiberationSans-Regular.ttf", "DejaVu Sans", "Liberation Mono", "none such"})
    (void)vk::platform::pick_listed_font(listing, name, &path);
  return 0;
}
