// form_background.cpp: the forms' background bitmap. The file goes through
// the BMP reader of the image files in memory mode; the image memory that
// the program may hold on the context is kept aside meanwhile.
#include "widget/form_background.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "core/context.h"
#include "device/filetype.h"
#include "raster/image_memory.h"
#include "widget/text_coding.h"

namespace vk {

namespace pf = platform;

namespace {

// A background is a tile: larger files are refused rather than held.
constexpr std::int64_t kMostBackPixels = 4096 * 4096;

bool read_bmp(PlotContext* ctx, const std::string& file, pf::Bitmap* out) {
  int w = 0, h = 0;
  if (qqftype(ctx, file.c_str(), &w, &h) != kFileBmp) return false;
  if (w < 1 || h < 1 || static_cast<std::int64_t>(w) * h > kMostBackPixels) return false;
  void* const program_image = ctx->image_memory;
  ctx->image_memory = nullptr;
  bool ok = qqbmprd(ctx, file.c_str(), 0, w, h, 0, 0) == kImageOk;
  const ImageBuffer* b = qqimgmem(ctx);
  ok = ok && b && b->width >= 1 && b->height >= 1 && static_cast<std::int64_t>(b->width) * b->height <= kMostBackPixels;
  if (ok) {
    *out = pf::Bitmap(b->width, b->height, 32);
    for (int y = 0; y < b->height; ++y) {
      const std::uint8_t* src = b->rgb + static_cast<std::size_t>(y) * b->width * 3;
      std::uint8_t* dst = out->row(y);
      for (int x = 0; x < b->width; ++x, src += 3, dst += 4) {
        dst[0] = src[2];  // B G R X
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = 0;
      }
    }
  }
  qqimgget(ctx, nullptr, 0, 0, -1);
  ctx->image_memory = program_image;
  return ok;
}

}  // namespace

bool load_back_bitmap(WidgetState* st, const char* file) {
  st->back_bitmap = pf::Bitmap();
  st->has_back_bitmap = 0;
  PlotContext* ctx = qqcurctx();
  std::optional<WideString> name = qqwgwide(st->coding, file, st);
  if (!ctx || !name) return false;
  pf::Bitmap bitmap;
  if (!read_bmp(ctx, to_utf8(*name), &bitmap)) {
    qqwgerr("Cannot load bitmap file", "swgopt");
    return false;
  }
  st->back_bitmap = std::move(bitmap);
  st->has_back_bitmap = 1;
  return true;
}

void paint_back_bitmap(const WidgetState* st, const pf::PaintTarget& t, pf::WindowId window) {
  if (!st->back_in_classes || !t.bitmap) return;
  const pf::Bitmap& tile = st->back_bitmap;
  if (tile.width < 1 || tile.height < 1) return;
  const pf::Rect client = pf::client_rect(window);
  for (int ty = 0; ty < client.bottom; ty += tile.height)
    for (int tx = 0; tx < client.right; tx += tile.width) {
      // The tile in the target's pixels, cut to the window's clip.
      const int left = std::max(t.origin_x + tx, t.clip.left), top = std::max(t.origin_y + ty, t.clip.top);
      const int right = std::min(t.origin_x + tx + tile.width, t.clip.right);
      const int bottom = std::min(t.origin_y + ty + tile.height, t.clip.bottom);
      if (right <= left || bottom <= top) continue;
      pf::copy_block(*t.bitmap, left, top, right - left, bottom - top, tile, left - (t.origin_x + tx),
                     top - (t.origin_y + ty));
    }
}

}  // namespace vk
