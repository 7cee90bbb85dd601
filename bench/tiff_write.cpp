// bench_tiff_write: a 4000 x 3000 page of many colours written as an RGB
// TIFF and as a quantised palette TIFF, as ratios to libtiff writing the
// same uncompressed RGB strips in the same run (libtiff is loaded at run
// time; without it only our times are printed).
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "raster/tiff.h"

namespace {

// Times one in-memory RGB page on its way to disk by three routes and prints the seconds and
// ratios. main builds the page once and passes the same bytes to libtiff_time and then twice to
// write_ours, so making the pixels stays outside each measured span. Both writers use a fixed file
// name under /tmp, delete the file after reading the clock and report failure as a negative time.
constexpr int kWidth = 4000, kHeight = 3000;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<std::uint8_t> make_page() {
  // The cast comes first so that the product is formed in std::size_t: 4000 x 3000 x 3 =
  // 36,000,000 bytes.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
  std::size_t i = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Integer division keeps this below 255: the last column gives 3999 * 255 / 4000 = 254.
      rgb[i++] = static_cast<std::uint8_t>(x * 255 / kWidth);
      rgb[i++] = static_cast<std::uint8_t>(y * 255 / kHeight);
      // x ^ y stays below 4096, so the shift leaves 0 to 511 and the mask wraps that into a byte:
      // x = 2056, y = 0 gives 257, stored as 1.
      rgb[i++] = static_cast<std::uint8_t>(((x ^ y) >> 3) & 255);
    }
  return rgb;
}

double write_ours(const std::vector<std::uint8_t>& rgb, int kind) {
  vk::PixelRows rows;
  rows.width = kWidth;
  rows.height = kHeight;
  rows.channels = 3;
  // This points into the caller's vector, which must stay alive and unchanged until the encoder
  // returns.
  rows.data = rgb.data();
  rows.row_bytes = static_cast<std::size_t>(kWidth) * 3;
  vk::TiffOptions options;
  options.kind = kind;
  std::FILE* f = std::fopen("/tmp/bench_tiff_velkor.tif", "wb");
  if (!f) return -1;
  const auto t0 = std::chrono::steady_clock::now();
  vk::ImageSink sink = vk::ImageSink::to_file(f);
  const int status = vk::qqtiffencode(rows, options, sink);
  // Closed before the clock is read, so that flushing stdio's buffer counts as writing time.
  std::fclose(f);
  const double t = seconds_since(t0);
  std::remove("/tmp/bench_tiff_velkor.tif");
  return status == 0 ? t : -1;
}

// libtiff: one row a strip, no compression, like tiffcp -c none.
double libtiff_time(const std::vector<std::uint8_t>& rgb) {
  void* lib = dlopen("libtiff.so.6", RTLD_NOW);
  if (!lib) return -1;
  using Open = void* (*)(const char*, const char*);
  using SetField = int (*)(void*, std::uint32_t, ...);
  using WriteLine = int (*)(void*, void*, std::uint32_t, std::uint16_t);
  using Close = void (*)(void*);
  auto open = reinterpret_cast<Open>(dlsym(lib, "TIFFOpen"));
  auto set = reinterpret_cast<SetField>(dlsym(lib, "TIFFSetField"));
  auto write = reinterpret_cast<WriteLine>(dlsym(lib, "TIFFWriteScanline"));
  auto close = reinterpret_cast<Close>(dlsym(lib, "TIFFClose"));
  // A library that lacks one of the four entry points is treated like an absent one.
  if (!open || !set || !write || !close) return -1;
  const auto t0 = std::chrono::steady_clock::now();
  void* tif = open("/tmp/bench_tiff_libtiff.tif", "w");
  if (!tif) return -1;
  set(tif, 256, static_cast<std::uint32_t>(kWidth));
  set(tif, 257, static_cast<std::uint32_t>(kHeight));
  set(tif, 258, 8);
  set(tif, 277, 3);
  set(tif, 259, 1);
  set(tif, 262, 2);
  set(tif, 284, 1);
  set(tif, 278, static_cast<std::uint32_t>(1));
  // TIFFWriteScanline takes a non-const buffer while the page is const and shared with the later
  // runs, so each row goes through this copy, whose cost is part of the time.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(kWidth) * 3);
  for (int y = 0; y < kHeight; ++y) {
    std::copy_n(rgb.data() + static_cast<std::size_t>(y) * row.size(), row.size(), row.data());
    write(tif, row.data(), static_cast<std::uint32_t>(y), 0);
  }
  // TIFFClose writes out what is still pending, so it belongs inside the timed span.
  close(tif);
  const double t = seconds_since(t0);
  std::remove("/tmp/bench_tiff_libtiff.tif");
  return t;
}

}  // namespace

int main() {
  const std::vector<std::uint8_t> rgb = make_page();
  const double reference = libtiff_time(rgb);
  const double ours_rgb = write_ours(rgb, 1);
  const double ours_palette = write_ours(rgb, 0);
  std::printf("TIFF 4000x3000: velkor RGB %.3f s, palette (octree) %.3f s\n", ours_rgb, ours_palette);
  // A negative reference means no libtiff time; the test also keeps it out of the divisions. A
  // ratio of 2.00 means twice libtiff's time.
  if (reference > 0)
    std::printf("libtiff RGB uncompressed %.3f s, ratio RGB %.2f, palette %.2f\n", reference, ours_rgb / reference,
                ours_palette / reference);
  else
    std::printf("libtiff not available: no reference\n");
  return 0;
}
