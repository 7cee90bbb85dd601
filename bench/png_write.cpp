// png_write: a 4000 x 3000 RGB page written as PNG into memory, against the
// floor (zlib's compress2 of the same row bytes at the same level) and,
// when libpng is installed, libpng writing the same image unfiltered at the
// same level. Prints the times and the ratios (median of five runs).
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/context.h"
#include "device/records.h"
#include "raster/device_record.h"
#include "raster/colour.h"
#include "device/image_out.h"
#include "raster/raster.h"

#if __has_include(<png.h>)
#include <dlfcn.h>
#include <png.h>
// Compiles the libpng comparison in. Whether it runs is decided later by dlopen, so a missing
// library costs only that one figure.
#define HAVE_LIBPNG_HEADER 1
#endif

namespace {

using Clock = std::chrono::steady_clock;

template <class Fn>
double median_ms(Fn&& fn) {
  std::vector<double> t;
  for (int i = 0; i < 5; ++i) {
    const auto a = Clock::now();
    fn();
    t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  // The middle one of the five sorted times, which keeps single slow runs out of the ratios.
  return t[2];
}

// A plot-like page: grid lines, curves, filled bands and markers.
void draw_page(vk::PlotContext* ctx) {
  vk::DeviceRecord& r = *ctx->device_record;
  for (int k = 0; k < 40; ++k) {
    vk::qqrcolour(ctx, vk::explicit_colour(200, 200, 200));
    int x[2] = {100 * k, 100 * k}, y[2] = {0, 2999};
    vk::qqrpline(r, x, y, 2);
  }
  std::vector<float> fx, fy;
  // The filled band is one ring: this loop runs along one edge from left to right, and the next
  // comes back along the other. Each adds 976 points, with x from 50 to 3950.
  for (int i = 0; i <= 3900; i += 4) fx.push_back(50.0f + i), fy.push_back(1500 + 600 * std::sin(i * 0.003f));
  for (int i = 3900; i >= 0; i -= 4) fx.push_back(50.0f + i), fy.push_back(1700 + 500 * std::sin(i * 0.002f));
  int overflow = 0;
  vk::qqrcolour(ctx, vk::explicit_colour(120, 180, 250));
  vk::qqrfill(ctx, fx.data(), fy.data(), static_cast<int>(fx.size()), &overflow);
  // The width is kept in the record and holds for later lines, so it is put back to 1 after the
  // curves.
  r.pixel_line_width = 3;
  for (int c = 0; c < 6; ++c) {
    vk::qqrcolour(ctx, vk::explicit_colour(40 * c, 255 - 40 * c, 90));
    std::vector<int> x, y;
    for (int i = 0; i < 4000; i += 7) x.push_back(i), y.push_back(300 + 400 * c + static_cast<int>(200 * std::sin(i * 0.01 + c)));
    // Pieces of up to 100 points advance by 99, so each starts on the last point of the one before
    // and the curve has no gaps. The 572 points give five pieces of 100 and a last one of 77. The
    // condition s + 1 < size avoids a piece with a single point.
    for (std::size_t s = 0; s + 1 < x.size(); s += 99)
      vk::qqrpline(r, x.data() + s, y.data() + s, static_cast<int>(std::min<std::size_t>(100, x.size() - s)));
  }
  r.pixel_line_width = 1;
  // The factors scatter the markers in a repeatable way. As 37 and 4000 share no divisor, all 2000
  // markers have different x positions.
  for (int i = 0; i < 2000; ++i) vk::qqrsymb(ctx, i % 24, (i * 37) % 4000, (i * 53) % 3000, 12);
}

#ifdef HAVE_LIBPNG_HEADER
struct LibPng {
  void* lib = dlopen("libpng16.so.16", RTLD_NOW);
  // The caller names the function type and nothing checks it against the symbol, so it must match
  // the libpng declaration.
  template <class F>
  F fn(const char* name) const {
    return reinterpret_cast<F>(dlsym(lib, name));
  }
};

// Must not return to libpng; leaving the program makes a setjmp in the writer unnecessary.
void png_fail(png_structp, png_const_charp msg) {
  std::fprintf(stderr, "libpng: %s\n", msg);
  std::exit(1);
}

std::vector<unsigned char>* g_png_out = nullptr;  // where png_to_memory appends

// libpng hands over its output in blocks of varying size. All n bytes must be taken, as there is
// no way to report a short write.
void png_to_memory(png_structp, png_bytep data, png_size_t n) { g_png_out->insert(g_png_out->end(), data, data + n); }

// Bytes libpng writes for the image; 0 when the library is missing.
std::size_t libpng_write(const LibPng& L, const std::vector<unsigned char*>& rows, int w, int h,
                         std::vector<unsigned char>& out) {
  // Clearing keeps the capacity, so after the first run the vector no longer has to grow within
  // the measured time.
  out.clear();
  // Has to be set before the first write call, because the callback reaches the vector only
  // through this global.
  g_png_out = &out;
  auto create = L.fn<png_structp (*)(png_const_charp, png_voidp, png_error_ptr, png_error_ptr)>("png_create_write_struct");
  auto info_create = L.fn<png_infop (*)(png_const_structrp)>("png_create_info_struct");
  auto set_write = L.fn<void (*)(png_structrp, png_voidp, png_rw_ptr, png_flush_ptr)>("png_set_write_fn");
  auto set_ihdr = L.fn<void (*)(png_const_structrp, png_inforp, png_uint_32, png_uint_32, int, int, int, int, int)>(
      "png_set_IHDR");
  auto set_filter = L.fn<void (*)(png_structrp, int, int)>("png_set_filter");
  auto set_level = L.fn<void (*)(png_structrp, int)>("png_set_compression_level");
  auto write_info = L.fn<void (*)(png_structrp, png_const_inforp)>("png_write_info");
  auto write_image = L.fn<void (*)(png_structrp, png_bytepp)>("png_write_image");
  auto write_end = L.fn<void (*)(png_structrp, png_inforp)>("png_write_end");
  auto destroy = L.fn<void (*)(png_structpp, png_infopp)>("png_destroy_write_struct");
  png_structp p = create(PNG_LIBPNG_VER_STRING, nullptr, png_fail, nullptr);
  png_infop info = info_create(p);
  set_write(p, &out, png_to_memory, nullptr);
  set_ihdr(p, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
           PNG_FILTER_TYPE_DEFAULT);
  // With filter type none, libpng compresses a zero byte and the plain pixels of each row, the
  // same bytes that main gives to compress2.
  set_filter(p, 0, PNG_FILTER_NONE);
  set_level(p, Z_DEFAULT_COMPRESSION);
  write_info(p, info);
  // The cast only satisfies the parameter type of the header; libpng reads the rows and does not
  // change them.
  write_image(p, const_cast<png_bytepp>(rows.data()));
  write_end(p, nullptr);
  destroy(&p, &info);
  return out.size();
}
#endif

}  // namespace

int main() {
  constexpr int kW = 4000, kH = 3000;
  vk::PlotContext* ctx = vk::qqgetctx(0, 3, "bench");
  ctx->level = 1;
  ctx->device_number = 604;
  ctx->image_format = 1;
  ctx->colour_depth = 24;
  vk::qqvltload(vk::kRain, false, ctx->colour_table);
  int w = kW, h = kH;
  // The two calls report in opposite ways: qqwalloc gives zero on failure, qqrinit on success. The
  // raster is set up only if the allocation worked.
  if (!vk::qqwalloc(ctx) || vk::qqrinit(ctx, 2969, 2099, &w, &h, true, 2, 1) != 0) {
    std::puts("no memory for the page");
    return 1;
  }
  draw_page(ctx);
  vk::ImageJob job{};
  // The job is filled once, outside the timing, and reused by all five runs.
  vk::qqimgjob(ctx, &job);

  // Each PNG row has one filter byte before its pixels: 12,001 * 3000 = 36,003,000 bytes.
  const std::size_t raw_size = static_cast<std::size_t>(kW * 3 + 1) * kH;
  // One percent and 1024 bytes on top leave room for chunk headers and for data that does not
  // shrink.
  std::vector<unsigned char> out(raw_size + raw_size / 100 + 1024);
  long ours_size = 0;
  const double ours = median_ms([&] { ours_size = vk::qqpngmem(ctx, out.data(), out.size(), job); });

  // The floor: the same filtered rows through compress2 at the same level.
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kW) * kH * 3), raw(raw_size);
  // The pixels are read back from the raster, so compress2 and libpng work on the page that was
  // just drawn.
  vk::qqrget(ctx, rgb.data(), 0, 0, kW, kH, 1);
  for (int y = 0; y < kH; ++y) {
    // Filter type 0 leaves the row as it is. Row 1, for example, has its filter byte at 12,001 and
    // its pixels from 12,002 on.
    raw[static_cast<std::size_t>(y) * (kW * 3 + 1)] = 0;
    std::memcpy(&raw[static_cast<std::size_t>(y) * (kW * 3 + 1) + 1], &rgb[static_cast<std::size_t>(y) * kW * 3], kW * 3);
  }
  std::vector<unsigned char> packed(compressBound(raw_size));
  uLongf packed_size = 0;
  const double floor = median_ms([&] {
    // compress2 takes the capacity from this variable and replaces it with the packed length, so
    // it must be reset before each run.
    packed_size = packed.size();
    compress2(packed.data(), &packed_size, raw.data(), raw_size, Z_DEFAULT_COMPRESSION);
  });
  std::printf("png_write %dx%d RGB: velkor %.1f ms (%ld bytes), compress2 %.1f ms (%lu bytes): ratio %.2f\n", kW, kH,
              ours, ours_size, floor, static_cast<unsigned long>(packed_size), ours / floor);

#ifdef HAVE_LIBPNG_HEADER
  LibPng L;
  if (L.lib) {
    std::vector<unsigned char*> rows(kH);
    // These point into rgb without copying, so rgb must stay unchanged and alive while libpng
    // writes.
    for (int y = 0; y < kH; ++y) rows[y] = &rgb[static_cast<std::size_t>(y) * kW * 3];
    std::vector<unsigned char> png;
    std::size_t png_size = 0;
    const double libpng = median_ms([&] { png_size = libpng_write(L, rows, kW, kH, png); });
    std::printf("png_write libpng %.1f ms (%zu bytes): ratio velkor/libpng %.2f\n", libpng, png_size, ours / libpng);
  } else {
    std::puts("png_write libpng: not installed");
  }
#else
  std::puts("png_write libpng: header not installed");
#endif
  vk::qqrfree(ctx);
  return 0;
}
