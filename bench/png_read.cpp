// png_read: a 4000 x 3000 RGB PNG (written by PIL with its adaptive row
// filters, from a picture with smooth areas, edges and noise) decoded into
// the image memory, against libpng (dlopen'ed, reading the same file into
// rows) and PIL (Debian's /usr/bin/python3, load()) in the same run. Prints
// the median of five runs of each and the ratios.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/context.h"
#include "raster/image_memory.h"

#if __has_include(<png.h>)
#include <png.h>
// Set when the header exists at compile time. The library itself is opened at run time, so the
// program builds without linking to libpng and still needs the check of the handle in main.
#define HAVE_LIBPNG_HEADER 1
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 4000, kH = 3000;

template <class Fn>
double median_ms(Fn&& fn) {
  std::vector<double> t;
  for (int i = 0; i < 5; ++i) {
    const auto a = Clock::now();
    fn();
    t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  // The third of five sorted times, so up to two slow runs, such as a first one with cold caches,
  // do not shift the result: 9, 5, 6, 5, 20 gives 6.
  return t[2];
}

// Smooth gradients, hard-edged bands and a noisy corner, as PPM.
bool write_picture(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", kW, kH);
  std::vector<unsigned char> row(3 * kW);
  unsigned seed = 12345;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // Advances for every pixel, not just the noisy ones, so the corner holds the same noise in
      // each run.
      seed = seed * 1103515245u + 12345u;
      const bool noisy = x > 3000 && y > 2000;
      // A checkerboard of cells 250 wide and 200 high: x = 250, y = 0 gives 1, while x = 250, y =
      // 200 gives 2 % 2 = 0.
      const int band = ((x / 250) + (y / 200)) % 2;
      row[3 * x] = static_cast<unsigned char>(noisy ? seed >> 24 : (x * 255) / kW);
      row[3 * x + 1] = static_cast<unsigned char>(band ? 200 : 60 + 100 * std::sin(y * 0.01));
      row[3 * x + 2] = static_cast<unsigned char>((y * 255) / kH);
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  // Buffered bytes may reach the disk only at the close, so its result decides whether the picture
  // counts as written.
  return std::fclose(f) == 0;
}

#ifdef HAVE_LIBPNG_HEADER
// Opens the library when an object is made. The handle is null if that fails, and main tests it
// before any function is looked up.
struct LibPng {
  void* lib = dlopen("libpng16.so.16", RTLD_NOW);
  template <class F>
  F fn(const char* name) const {
    return reinterpret_cast<F>(dlsym(lib, name));
  }
};

// libpng does not expect its error handler to return. Ending the program here spares the reader a
// setjmp.
void png_fail(png_structp, png_const_charp msg) {
  std::fprintf(stderr, "libpng: %s\n", msg);
  std::exit(1);
}

// Reads the whole file into 8-bit RGB rows.
void libpng_read(const LibPng& l, const std::string& path, std::vector<unsigned char>& pixels) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // decltype takes the signature from the header without evaluating the name, so no link-time
  // reference to libpng arises; the address comes from dlsym.
  auto create = l.fn<decltype(&png_create_read_struct)>("png_create_read_struct");
  auto info_create = l.fn<decltype(&png_create_info_struct)>("png_create_info_struct");
  auto init_io = l.fn<decltype(&png_init_io)>("png_init_io");
  auto read_info = l.fn<decltype(&png_read_info)>("png_read_info");
  auto read_image = l.fn<decltype(&png_read_image)>("png_read_image");
  auto destroy = l.fn<decltype(&png_destroy_read_struct)>("png_destroy_read_struct");
  png_structp p = create(PNG_LIBPNG_VER_STRING, nullptr, png_fail, nullptr);
  png_infop info = info_create(p);
  init_io(p, f);
  read_info(p, info);
  std::vector<png_bytep> rows(kH);
  // The row pointers lead into one contiguous block, 12,000 bytes apart, so libpng decodes
  // straight into pixels.
  for (int y = 0; y < kH; ++y) rows[y] = pixels.data() + 3 * static_cast<std::size_t>(kW) * y;
  read_image(p, rows.data());
  destroy(&p, &info, nullptr);
  std::fclose(f);
}
#endif

}  // namespace

int main() {
  // An array and not a pointer to a literal, because mkdtemp replaces the X's in place.
  char dir[] = "/tmp/velkor_bench_XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const std::string ppm = std::string(dir) + "/page.ppm", png = std::string(dir) + "/page.png";
  if (!write_picture(ppm)) return 1;
  const std::string make = "/usr/bin/python3 -c \"from PIL import Image; Image.open('" + ppm + "').save('" + png +
                           "')\"";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "PIL could not write the PNG\n");
    return 1;
  }

  vk::PlotContext* ctx = vk::qqgetctx(0, 3, "bench");
  // The context is taken directly, without velini, so the level is set by hand.
  ctx->level = 1;
  int status = 0;
  // Both calls are timed, and status keeps the result of the last of the five runs.
  const double ours = median_ms([&] {
    status = vk::qqpngrd(ctx, png.c_str(), 0, kW, kH, 0, 0);
    vk::qqimgget(ctx, nullptr, 0, 0, -1);
  });
  std::printf("velkor qqpngrd   %8.1f ms (status %d)\n", ours, status);

#ifdef HAVE_LIBPNG_HEADER
  LibPng l;
  if (l.lib) {
    std::vector<unsigned char> pixels(3 * static_cast<std::size_t>(kW) * kH);
    const double lp = median_ms([&] { libpng_read(l, png, pixels); });
    std::printf("libpng           %8.1f ms   velkor / libpng %.2f\n", lp, ours / lp);
  } else {
    std::printf("libpng16.so.16 not found\n");
  }
#else
  std::printf("libpng headers not installed (libpng-dev)\n");
#endif

  // The script times itself, so starting Python and importing PIL do not count. Image.open reads
  // only the header; load() forces the decoding. It takes the same median of five.
  const std::string pil = "/usr/bin/python3 -c \"import time; from PIL import Image\n"
                          "t = []\n"
                          "for i in range(5):\n"
                          "    a = time.perf_counter(); Image.open('" + png + "').load(); t.append(time.perf_counter() - a)\n"
                          "print(sorted(t)[2] * 1000)\"";
  if (std::FILE* p = popen(pil.c_str(), "r")) {
    double ms = 0;
    // If the script fails, it prints no number and the PIL line is left out.
    if (std::fscanf(p, "%lf", &ms) == 1)
      std::printf("PIL              %8.1f ms   velkor / PIL    %.2f\n", ms, ours / ms);
    pclose(p);
  }
  std::remove(ppm.c_str());
  std::remove(png.c_str());
  // rmdir removes only an empty directory, so both files have to go first.
  rmdir(dir);
  return 0;
}
