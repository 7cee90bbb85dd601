// screenshot.h: a window's composed image written as a PNG through the
// library's own writer, for the widget tests' reference pictures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/window.h"
#include "support/readers.h"
#include "support/run_command.h"
#include "velorc.h"

namespace vk::test {

inline void write_window_png(const platform::Bitmap& b, const std::string& file) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(b.width) * b.height * 3);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const std::uint32_t c = b.get_pixel(x, y);
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * b.width + x) * 3];
      p[0] = static_cast<unsigned char>(c), p[1] = static_cast<unsigned char>(c >> 8);
      p[2] = static_cast<unsigned char>(c >> 16);
    }
  metafl("PNG");
  setfil(file.c_str());
  filmod("DELETE");
  winsiz(b.width, b.height);
  imgfmt("RGB");
  velini();
  imgmod("RGB");
  imgini();
  wpixls(rgb.data(), 0, 0, b.width, b.height);
  imgfin();
  velfin();
}

// Writes a window's image and compares it, pixel by pixel as PIL reads
// both, with the reviewed reference tests/widget/<name>_reference.png
// (remade with VELKOR_UPDATE_REFERENCE=1).
inline void expect_reference_picture(const platform::Bitmap& shown, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("velkor_" + name + "_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path png = dir / (name + ".png");
  write_window_png(shown, png.string());
  const fs::path reference = fs::path(VELKOR_SOURCE_DIR) / "tests/widget" / (name + "_reference.png");
  if (const char* update = std::getenv("VELKOR_UPDATE_REFERENCE"); update && *update == '1')
    fs::copy_file(png, reference, fs::copy_options::overwrite_existing);
  EXPECT_EQ(reader_check(png.string()), "");
  const std::string same = run_command(
      "/usr/bin/python3 -c \"import sys; from PIL import Image; "
      "a, b = (Image.open(f).convert('RGB') for f in sys.argv[1:]); "
      "print(a.size == b.size and a.tobytes() == b.tobytes())\" " +
      quoted(png.string()) + " " + quoted(reference.string())).text();
  EXPECT_EQ(same, "True\n") << "compare " << png << " with " << reference;
  if (same == "True\n") fs::remove_all(dir);
}

}  // namespace vk::test
