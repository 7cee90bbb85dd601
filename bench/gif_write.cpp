// bench_gif_write: a 4000 x 3000 page of many colours written as GIF
// (octree quantiser and LZW), as a ratio to giflib's quantiser and encoder
// on the same pixels in the same run (giflib is loaded at run time; without
// it only our time is printed).
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "raster/gif.h"

namespace {

// Both encoders get this page size: 12,000,000 pixels, or 36,000,000 bytes of RGB.
constexpr int kWidth = 4000, kHeight = 3000;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Smooth gradients with bands of noise: far more than 256 colours.
std::vector<std::uint8_t> make_page() {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
  // The fixed seed makes the page identical in each run, so timings from different runs can be
  // compared.
  std::uint32_t seed = 12345;
  std::size_t i = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // A linear congruential step; the unsigned arithmetic wraps modulo 2^32. It runs for quiet
      // pixels too, so the noise depends only on the position.
      seed = seed * 1664525u + 1013904223u;
      // Noise covers every third band of 100 rows (0 to 99, 300 to 399, ...). The shift keeps the
      // top four bits of the seed, so it adds 0 to 15.
      const int noise = (y / 100) % 3 == 0 ? static_cast<int>(seed >> 28) : 0;
      // The mask wraps instead of clamping: x = 3999 gives 254, and with noise 15 the sum 269
      // becomes 13.
      rgb[i++] = static_cast<std::uint8_t>((x * 255 / kWidth + noise) & 255);
      rgb[i++] = static_cast<std::uint8_t>((y * 255 / kHeight) & 255);
      // Diagonal stripes 30 pixels wide in steps of 17: stripe 15 has 255, and stripe 16 wraps
      // from 272 to 16.
      rgb[i++] = static_cast<std::uint8_t>(((x + y) / 30 * 17) & 255);
    }
  return rgb;
}

// Must keep the byte layout of giflib's own colour type, because the quantiser fills an array of
// these and the map is built from it.
struct GifColour {
  std::uint8_t red, green, blue;
};

// giflib writing the same page; a negative time when it is not available.
double giflib_time(const std::vector<std::uint8_t>& rgb, const char* path) {
  void* lib = dlopen("libgif.so.7", RTLD_NOW);
  if (!lib) return -1;
  using Quantize = int (*)(unsigned, unsigned, int*, std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*,
                           GifColour*);
  using Open = void* (*)(const char*, bool, int*);
  using MakeMap = void* (*)(int, const GifColour*);
  using Screen = int (*)(void*, int, int, int, int, const void*);
  using Image = int (*)(void*, int, int, int, int, bool, const void*);
  using Line = int (*)(void*, std::uint8_t*, int);
  using Close = int (*)(void*, int*);
  // The aliases above are written by hand and the casts are unchecked, so a signature that differs
  // from the library's would only show at run time.
  auto quantize = reinterpret_cast<Quantize>(dlsym(lib, "GifQuantizeBuffer"));
  auto open = reinterpret_cast<Open>(dlsym(lib, "EGifOpenFileName"));
  auto make_map = reinterpret_cast<MakeMap>(dlsym(lib, "GifMakeMapObject"));
  auto screen = reinterpret_cast<Screen>(dlsym(lib, "EGifPutScreenDesc"));
  auto image = reinterpret_cast<Image>(dlsym(lib, "EGifPutImageDesc"));
  auto line = reinterpret_cast<Line>(dlsym(lib, "EGifPutLine"));
  auto close = reinterpret_cast<Close>(dlsym(lib, "EGifCloseFile"));
  if (!quantize || !open || !make_map || !screen || !image || !line || !close) return -1;
  const std::size_t n = static_cast<std::size_t>(kWidth) * kHeight;
  // giflib takes the three planes apart; splitting them is not timed.
  std::vector<std::uint8_t> r(n), g(n), b(n), index(n);
  for (std::size_t i = 0; i < n; ++i) r[i] = rgb[3 * i], g[i] = rgb[3 * i + 1], b[i] = rgb[3 * i + 2];
  const auto t0 = std::chrono::steady_clock::now();
  GifColour palette[256];
  // Passed by address: the wanted number of colours goes in and the quantiser may change it. The
  // map below is still built with 256 entries, since giflib accepts only powers of two.
  int size = 256;
  if (quantize(kWidth, kHeight, &size, r.data(), g.data(), b.data(), index.data(), palette) != 1) return -1;
  int error = 0;
  // The false lets giflib overwrite an existing file.
  void* gif = open(path, false, &error);
  if (!gif) return -1;
  void* map = make_map(256, palette);
  screen(gif, kWidth, kHeight, 8, 0, map);
  // No local colour map is given, so the global one from the screen descriptor applies. The image
  // is not interlaced, so the rows follow from top to bottom.
  image(gif, 0, 0, kWidth, kHeight, false, nullptr);
  for (int y = 0; y < kHeight; ++y) line(gif, index.data() + static_cast<std::size_t>(y) * kWidth, kWidth);
  // Closing writes the end of the file, so it belongs inside the measured time, as fclose does in
  // main.
  close(gif, &error);
  return seconds_since(t0);
}

}  // namespace

int main() {
  const std::vector<std::uint8_t> rgb = make_page();
  vk::PixelRows rows;
  rows.width = kWidth;
  rows.height = kHeight;
  rows.channels = 3;
  // Only a pointer is stored here, as for the table below; both vectors must outlive the encoding.
  rows.data = rgb.data();
  rows.row_bytes = static_cast<std::size_t>(kWidth) * 3;
  std::vector<std::int32_t> table(256, 0);
  vk::GifOptions options;
  options.table = table.data();

  std::FILE* f = std::fopen("/tmp/bench_gif_velkor.gif", "wb");
  if (!f) return 1;
  const auto t0 = std::chrono::steady_clock::now();
  vk::ImageSink sink = vk::ImageSink::to_file(f);
  const int status = vk::qqgifencode(rows, options, sink);
  std::fclose(f);
  const double ours = seconds_since(t0);
  std::printf("GIF 4000x3000 RGB: velkor %.3f s (status %d)\n", ours, status);
  const double theirs = giflib_time(rgb, "/tmp/bench_gif_giflib.gif");
  // A negative time means that no reference was measured, so no ratio is formed.
  if (theirs > 0)
    std::printf("giflib (GifQuantizeBuffer + EGifPutLine) %.3f s, ratio velkor/giflib %.2f\n", theirs, ours / theirs);
  else
    std::printf("giflib not available: no reference\n");
  std::remove("/tmp/bench_gif_velkor.gif");
  std::remove("/tmp/bench_gif_giflib.gif");
  return 0;
}
