// wtiff.cpp: a TIFF file of the library's own writer copied into the page
// row by row at the tiforg position, cut to the tifwin window. A palette
// file brings its colour map as the colour table; bilevel rows are written
// as black and white.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "device/driver.h"
#include "device/tiff_layout.h"
#include "pen/pixels.h"
#include "platform/platform.h"
#include "raster/image_memory.h"
#include "velorc.h"

namespace vk {
namespace {

class FileSource final : public ByteSource {
 public:
  explicit FileSource(std::FILE* f) : f_(f) {
    struct stat st;
    if (::fstat(fileno(f), &st) == 0) size_ = static_cast<std::uint64_t>(st.st_size);
  }
  ~FileSource() override { std::fclose(f_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, void* buffer, std::size_t n) override {
    if (offset > size_ || n > size_ - offset) return false;
    return std::fseek(f_, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(buffer, 1, n, f_) == n;
  }

 private:
  std::FILE* f_;
  std::uint64_t size_ = 0;
};

// The colour map as the colour table: 0 or the warning's code.
int load_colour_map(PlotContext* ctx, ByteSource& source, const TiffLayout& t) {
  std::uint8_t map[1536];
  if (!source.read(t.colour_map_at, map, sizeof map)) return 56;
  std::vector<float> rgb(768);
  for (int i = 0; i < 768; ++i) rgb[i] = static_cast<float>(map[2 * i] | map[2 * i + 1] << 8) / 65535.0f;
  myvlt(rgb.data(), rgb.data() + 256, rgb.data() + 512, 256);
  qqstrcpy(ctx->routine_name, "wtiff", 8);
  return 0;
}

// Rows of the file into the open image: 0 or the warning's code.
int copy_rows(PlotContext* ctx, ByteSource& source, const TiffLayout& t) {
  // The window of rows and columns written, cut to the file.
  std::int64_t x0 = 0, y0 = 0, w = t.width, h = t.height;
  if (ctx->tiff_window_given) {
    x0 = std::max(0, ctx->tiff_window[0]);
    y0 = std::max(0, ctx->tiff_window[1]);
    w = std::min<std::int64_t>(ctx->tiff_window[2], t.width - x0);
    h = std::min<std::int64_t>(ctx->tiff_window[3], t.height - y0);
  }
  if (w < 1 || h < 1) return 0;
  const bool bilevel = t.kind == TiffKind::kBilevel;
  const int bytes = t.kind == TiffKind::kPalette ? 1 : 3;
  std::vector<std::uint8_t> row, pixels;
  try {
    row.resize(static_cast<std::size_t>(t.row_bytes));
    pixels.resize(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(t.width));
  } catch (const std::bad_alloc&) {
    return 53;
  }
  const int x = ctx->tiff_origin[0], y = ctx->tiff_origin[1];
  for (std::int64_t i = 0; i < h; ++i) {
    std::uint64_t at = 0;
    if (!qqtiffrow(source, t, static_cast<int>(y0 + i), &at) || !source.read(at, row.data(), row.size())) return 56;
    const std::uint8_t* out = row.data();
    if (bilevel) {
      // Black is zero, or white is zero for photometric 0.
      for (int k = 0; k < t.width; ++k) {
        const bool set = (row[k >> 3] >> (7 - (k & 7))) & 1;
        std::fill_n(pixels.data() + 3 * k, 3, set != t.white_is_zero ? 255 : 0);
      }
      out = pixels.data();
    }
    const std::int64_t py = static_cast<std::int64_t>(y) + i;
    if (py > 0x7fffffff) break;
    wpxrow(out + bytes * x0, x, static_cast<int>(py), static_cast<int>(w));
  }
  return 0;
}

}  // namespace
}  // namespace vk

using namespace vk;

extern "C" void wtiff(const char* cfil) {
  PlotContext* ctx = qqgetctx(1, 3, "wtiff");
  if (!ctx) return;
  if (!(device_caps(ctx->device_number) & (kCapPixels | kCapPaper))) return qqwarnc(ctx, 40);
  std::FILE* f = cfil && *cfil ? platform::open_regular(cfil, "rb") : nullptr;
  if (!f) return qqwarnc(ctx, 36);
  FileSource source(f);
  TiffLayout t;
  if (qqtiffhdr(source, &t) != 0) return qqwarnc(ctx, 56);
  if (t.kind == TiffKind::kPalette)
    if (const int code = load_colour_map(ctx, source, t)) return qqwarnc(ctx, code);

  // Palette rows are colour indices, the others red, green and blue.
  const std::int32_t saved = ctx->image_transfer;
  ctx->image_transfer = t.kind == TiffKind::kPalette ? 0 : 1;
  int code = qqimgbeg(ctx);
  if (code == 0) {
    code = copy_rows(ctx, source, t);
    qqstrcpy(ctx->routine_name, "wtiff", 8);
    if (const int closed = qqimgclose(ctx); code == 0) code = closed;
  }
  ctx->image_transfer = saved;
  if (code != 0) qqwarnc(ctx, code);
}
