// image_memory.cpp: the image memory and its row operations, the row output
// shared by the readers, the window cut, bilinear resampling, placement,
// and the readers' byte source.
#include "raster/image_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/context.h"
#include "core/system.h"
#include "platform/platform.h"
#include "raster/image_writers.h"
#include "raster/raster.h"
#include "raster/tiff_read.h"

namespace vk {

namespace {

// trunc(s * a + d * (1 - a) + 0.5) with a = alpha / 255, in integers: the
// sum never lies exactly halfway, so this is the same value.
inline std::uint8_t blend(int s, int d, int alpha) {
  // Rounding n / 255 to the nearest integer is done as (2n + 255) / 510. With s = 200, d = 100 and
  // alpha = 128, n is 38300 and the result is 76855 / 510 = 150. The largest n, 65025, gives
  // exactly 255, so the cast never wraps.
  const int n = s * alpha + d * (255 - alpha);
  return static_cast<std::uint8_t>((2 * n + 255) / 510);
}

std::size_t pixels(const ImageBuffer& b) { return static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height); }

}  // namespace

bool qqimgfits(std::int64_t width, std::int64_t height) {
  // The sides are tested before the product, so the 64-bit multiplication stays at or below 2^40.
  // A 1048576 x 256 image just fits; one more row is refused by the pixel limit.
  return width >= 1 && height >= 1 && width <= kImageMaxSide && height <= kImageMaxSide &&
         width * height <= kImageMaxPixels;
}

ImageBuffer* qqimgnew(int width, int height, bool alpha, int out_width, int out_height) {
  if (!qqimgfits(width, height)) return nullptr;
  auto* b = new (std::nothrow) ImageBuffer;
  if (!b) return nullptr;
  b->width = width;
  b->height = height;
  b->out_width = out_width;
  b->out_height = out_height;
  // pixels() reads the size from the struct, so width and height must be set before this line.
  b->rgb = static_cast<std::uint8_t*>(qqbigalloc(3 * pixels(*b)));
  if (b->rgb) std::memset(b->rgb, 0, 3 * pixels(*b));
  if (b->rgb && alpha) {
    b->alpha = static_cast<std::uint8_t*>(qqbigalloc(pixels(*b)));
    if (b->alpha) std::memset(b->alpha, 255, pixels(*b));
  }
  // Either plane may be missing here. qqimgdel copes with a half-built buffer because freeing a
  // null plane does nothing.
  if (!b->rgb || (alpha && !b->alpha)) {
    qqimgdel(b);
    return nullptr;
  }
  return b;
}

void qqimgdel(ImageBuffer* image) {
  if (!image) return;
  std::free(image->rgb);
  std::free(image->alpha);
  delete image;
}

ImageBuffer* qqimgmem(PlotContext* ctx) { return static_cast<ImageBuffer*>(ctx->image_memory); }

void qqimgset(PlotContext* ctx, ImageBuffer* image) {
  ImageBuffer* old = qqimgmem(ctx);
  // The context owns its image, so pointers to the old one dangle after this call. Setting the
  // image that is already there must not free it, hence the comparison.
  if (old != image) qqimgdel(old);
  ctx->image_memory = image;
}

void qqrowput(int out_width, PlotContext* ctx, const std::uint8_t* rgb, const std::uint8_t* alpha,
              std::uint8_t* work, int x, int y, int n, int out_height, int device) {
  if (y < 0 || y >= out_height || x >= out_width || n <= 0) return;
  if (x < 0) {
    // Clipping on the left moves the colour and alpha pointers along with the start: x = -3 with n
    // = 10 drops 3 pixels, advances rgb by 9 bytes and leaves 7 pixels at x = 0. Negating in 64
    // bits keeps the lowest int from overflowing.
    const std::int64_t drop = -static_cast<std::int64_t>(x);
    if (drop >= n) return;
    rgb += 3 * drop;
    if (alpha) alpha += drop;
    n -= static_cast<int>(drop);
    x = 0;
  }
  n = std::min(n, out_width - x);
  if (n <= 0) return;
  const std::uint8_t* out = rgb;
  // Blending needs both rows; with alpha but no work row the colours go out unblended. The read
  // back from the device uses the clipped x and n, so work has to hold only the visible part.
  if (alpha && work) {
    qqrowget(ctx, work, device, x, y, n, 1, 1);
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c) work[3 * i + c] = blend(rgb[3 * i + c], work[3 * i + c], alpha[i]);
    out = work;
  }
  if (ctx->hooks.put_row) ctx->hooks.put_row(ctx, device, out, x, y, n);
}

void qqrowget(PlotContext* ctx, std::uint8_t* buffer, int device, int x, int y, int width, int height, int mode) {
  if (ctx->hooks.get_rows) {
    ctx->hooks.get_rows(ctx, device, buffer, x, y, width, height, mode);
    return;
  }
  // A negative height counts by its magnitude. The zeros cover one byte a pixel for mode 0 and
  // three for other modes, so without a hook a blend is made over black.
  const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
  std::memset(buffer, 0, static_cast<std::size_t>(width) * rows * (mode == 0 ? 1 : 3));
}

void qqimgput(PlotContext* ctx, const std::uint8_t* rgb, const std::uint8_t* alpha, int x, int y, int n) {
  ImageBuffer* b = qqimgmem(ctx);
  // A run that starts left of the image is dropped whole, unlike in qqrowput, which clips it. Only
  // the right end is cut.
  if (!b || y < 0 || y >= b->height || x < 0 || x >= b->width || n <= 0) return;
  n = std::min(n, b->width - x);
  const std::size_t at = static_cast<std::size_t>(y) * b->width + x;
  std::memcpy(b->rgb + 3 * at, rgb, 3 * static_cast<std::size_t>(n));
  // Without an alpha row the plane keeps what it held, which is 255 (opaque) in a new buffer.
  if (alpha && b->alpha) std::memcpy(b->alpha + at, alpha, static_cast<std::size_t>(n));
}

void qqimgget(PlotContext* ctx, std::uint8_t* rgb, int x, int y, int n) {
  // This test comes before any use of rgb, so the freeing call needs no buffer.
  if (n == -1) {
    qqimgset(ctx, nullptr);
    return;
  }
  const ImageBuffer* b = qqimgmem(ctx);
  if (n <= 0) return;
  // A read outside the image gives black rather than foreign memory.
  std::memset(rgb, 0, 3 * static_cast<std::size_t>(n));
  if (!b || y < 0 || y >= b->height) return;
  for (int i = 0; i < n; ++i) {
    const std::int64_t px = static_cast<std::int64_t>(x) + i;
    if (px < 0 || px >= b->width) continue;
    std::memcpy(rgb + 3 * i, b->rgb + 3 * (static_cast<std::size_t>(y) * b->width + px), 3);
  }
}

int qqimgcut(PlotContext* ctx, int x, int y, int w, int h) {
  ImageBuffer* b = qqimgmem(ctx);
  if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height || w < 1 || h < 1 ||
      static_cast<std::int64_t>(x) + w > b->width || static_cast<std::int64_t>(y) + h > b->height)
    return kImageWindowOutside;
  // The alpha plane is left behind when the colours are already blended with a background. The new
  // buffer's background flag stays false, but having no alpha it is still never blended a second
  // time.
  ImageBuffer* cut = qqimgnew(w, h, b->alpha && !b->background, b->out_width, b->out_height);
  if (!cut) return kImageNoMemory;
  for (int k = 0; k < h; ++k) {
    const std::size_t from = static_cast<std::size_t>(y + k) * b->width + x;
    const std::size_t to = static_cast<std::size_t>(k) * w;
    std::memcpy(cut->rgb + 3 * to, b->rgb + 3 * from, 3 * static_cast<std::size_t>(w));
    if (cut->alpha) std::memcpy(cut->alpha + to, b->alpha + from, static_cast<std::size_t>(w));
  }
  // This frees b, so it has to follow the copying. A failed allocation above returns earlier and
  // leaves the old image in place.
  qqimgset(ctx, cut);
  return kImageOk;
}

namespace {

// Neighbours and weight of target position i of n over a source of m:
// corners map to corners; a target of one maps to the first source pixel.
struct Tap {
  int i0, i1;
  // Weight of i1; i0 gets 1 - f.
  double f;
};

Tap tap(int i, int n, int m) {
  Tap t{0, 0, 0.0};
  if (m <= 1) return t;  // a source of one row or column is both neighbours
  // A single target position would divide by n - 1 = 0 below. With f left at 0, i1 has no weight
  // and only has to be a valid index.
  if (n <= 1) {
    t.i1 = 1;
    return t;
  }
  const double s = static_cast<double>(m - 1) * i / (n - 1);
  int k = static_cast<int>(s);
  double f = s - k;
  // The last position lands exactly on m - 1, whose right neighbour would be outside the source.
  // For n = 4 and m = 3, i = 3 gives s = 2, which becomes the pair 1, 2 with f = 1: the same
  // pixel, reached from the left.
  if (k >= m - 1) k = m - 2, f = 1.0;
  t.i0 = k;
  t.i1 = k + 1;
  t.f = f;
  return t;
}

}  // namespace

void qqimgscl(const ImageBuffer& source, ImageBuffer& target) {
  const int w = source.width, h = source.height, W = target.width, H = target.height;
  if (w < 1 || h < 1 || W < 1 || H < 1) return;
  const bool with_alpha = source.alpha && !source.background && target.alpha;
  // The column taps are the same for every row, so they are computed once and reused.
  Tap* cols = static_cast<Tap*>(std::malloc(sizeof(Tap) * static_cast<std::size_t>(W)));
  if (!cols) return;
  for (int c = 0; c < W; ++c) cols[c] = tap(c, W, w);
  for (int r = 0; r < H; ++r) {
    const Tap ty = tap(r, H, h);
    const std::uint8_t* row0 = source.rgb + 3 * static_cast<std::size_t>(ty.i0) * w;
    const std::uint8_t* row1 = source.rgb + 3 * static_cast<std::size_t>(ty.i1) * w;
    std::uint8_t* out = target.rgb + 3 * static_cast<std::size_t>(r) * W;
    const double fy = ty.f;
    for (int c = 0; c < W; ++c) {
      const Tap& tx = cols[c];
      const double fx = tx.f;
      const double w00 = (1 - fy) * (1 - fx), w01 = (1 - fy) * fx, w10 = fy * (1 - fx), w11 = fy * fx;
      for (int k = 0; k < 3; ++k) {
        const double v = w00 * row0[3 * tx.i0 + k] + w01 * row0[3 * tx.i1 + k] + w10 * row1[3 * tx.i0 + k] +
                         w11 * row1[3 * tx.i1 + k];
        // The cast truncates instead of rounding: halfway between 10 and 13 gives 11. Colours are
        // interpolated without regard to alpha.
        out[3 * c + k] = static_cast<std::uint8_t>(v);
      }
      if (with_alpha) {
        const std::uint8_t* a0 = source.alpha + static_cast<std::size_t>(ty.i0) * w;
        const std::uint8_t* a1 = source.alpha + static_cast<std::size_t>(ty.i1) * w;
        const double v = w00 * a0[tx.i0] + w01 * a0[tx.i1] + w10 * a1[tx.i0] + w11 * a1[tx.i1];
        target.alpha[static_cast<std::size_t>(r) * W + c] = static_cast<std::uint8_t>(v);
      }
    }
  }
  std::free(cols);
}

int qqimgplc(PlotContext* ctx, int device, int target_width, int target_height, int x, int y) {
  ImageBuffer* b = qqimgmem(ctx);
  if (!b) return kImageOk;
  int status = kImageOk;
  ImageBuffer* shown = b;
  ImageBuffer* scaled = nullptr;
  // An image already blended with its background is sent as plain colour, even if it still has an
  // alpha plane.
  const bool blend_alpha = b->alpha && !b->background;
  if (target_width != b->width || target_height != b->height) {
    if (target_width < 1 || target_height < 1) {
      qqimgset(ctx, nullptr);
      return kImageOk;  // nothing to show
    }
    scaled = qqimgnew(target_width, target_height, blend_alpha, b->out_width, b->out_height);
    if (!scaled) {
      qqimgset(ctx, nullptr);
      return kImageNoMemory;
    }
    qqimgscl(*b, *scaled);
    shown = scaled;
  }
  if (device == 0) {
    // Memory mode: the placed image becomes the image memory.
    if (scaled) qqimgset(ctx, scaled);
    // At an unchanged size the image memory is already the result. Otherwise qqimgset has handed
    // the scaled copy to the context and freed the original, so neither may be freed here.
    return kImageOk;
  }
  std::uint8_t* work = nullptr;
  if (blend_alpha) {
    work = static_cast<std::uint8_t*>(std::malloc(3 * static_cast<std::size_t>(shown->width)));
    if (!work) status = kImageNoMemory;
  }
  if (status == kImageOk) {
    const std::size_t w = static_cast<std::size_t>(shown->width);
    for (int r = 0; r < shown->height; ++r) {
      // Rows only move downwards, so the first one below the limit ends the loop. Rows above the
      // top do not: qqrowput skips them one by one until y + r reaches 0.
      if (static_cast<std::int64_t>(y) + r >= shown->out_height) break;
      qqrowput(shown->out_width, ctx, shown->rgb + 3 * w * r, blend_alpha ? shown->alpha + w * r : nullptr, work,
               x, y + r, shown->width, shown->out_height, device);
    }
  }
  std::free(work);
  // shown points at either scaled or the image memory, so both are released only after the last
  // row is out. This also happens when the work row could not be allocated.
  qqimgdel(scaled);
  qqimgset(ctx, nullptr);
  return status;
}

// ---- rows of a reader ----

ImageRows::~ImageRows() {
  // A reader that leaves without calling finish must not leave a partly filled image on the
  // context.
  if (!finished_ && image_) qqimgset(ctx_, nullptr);
  std::free(work_);
}

int ImageRows::begin(int width, int height, bool alpha) {
  if (!qqimgfits(width, height)) return kImageNoMemory;
  width_ = width;
  height_ = height;
  if (memory()) {
    // The device limits are stored with the image so that a later qqimgplc can clip to them.
    image_ = qqimgnew(width, height, alpha, limit_w_, limit_h_);
    if (!image_) return kImageNoMemory;
    qqimgset(ctx_, image_);
    return kImageOk;
  }
  if (alpha) {
    // One image width is enough, because put cuts each run at the right edge before it is blended.
    work_ = static_cast<std::uint8_t*>(std::malloc(3 * static_cast<std::size_t>(width)));
    if (!work_) return kImageNoMemory;
  }
  return kImageOk;
}

void ImageRows::put(int row, int column, const std::uint8_t* rgb, const std::uint8_t* alpha, int n) {
  if (memory()) {
    qqimgput(ctx_, rgb, alpha, column, row, n);
    return;
  }
  if (row < 0 || row >= height_ || column >= width_ || column < 0 || n <= 0) return;
  n = std::min(n, width_ - column);  // runs are cut at the image's right edge
  const std::int64_t px = static_cast<std::int64_t>(x_) + column, py = static_cast<std::int64_t>(y_) + row;
  // Keeping both coordinates within 30 bits makes the casts to int exact and leaves room for
  // adding a run length later.
  if (px > 0x3fffffff || py > 0x3fffffff || px < -0x3fffffff || py < -0x3fffffff) return;
  qqrowput(limit_w_, ctx_, rgb, alpha, alpha ? work_ : nullptr, static_cast<int>(px), static_cast<int>(py), n,
           limit_h_, device_);
}

int ImageRows::finish(int status) {
  // From here on the destructor leaves the image alone, so after success it stays on the context
  // for the caller.
  finished_ = true;
  if (status != kImageOk && image_) {
    qqimgset(ctx_, nullptr);
    image_ = nullptr;
  }
  return status;
}

// ---- the byte source ----

ImageFile::~ImageFile() {
  if (file_) std::fclose(file_);
}

bool ImageFile::open(const char* name) {
  std::uint64_t size = 0;
  file_ = platform::open_regular(name, "rb", &size);
  if (!file_) return false;
  size_ = static_cast<std::int64_t>(size);
  return true;
}

void ImageFile::open_memory(const std::uint8_t* bytes, std::size_t n) {
  // have_ and at_ stay 0 in memory mode, so byte() falls through to refill_byte for every byte.
  memory_ = bytes;
  size_ = static_cast<std::int64_t>(n);
  pos_ = 0;
}

bool ImageFile::seek(std::int64_t pos) {
  if (pos < 0 || pos > size_) return false;
  if (file_) {
    // Inside the buffer the position moves without a read.
    const std::int64_t start = pos_ - static_cast<std::int64_t>(at_);
    if (pos >= start && pos <= start + static_cast<std::int64_t>(have_)) {
      at_ = static_cast<std::size_t>(pos - start);
    } else {
      if (std::fseek(file_, static_cast<long>(pos), SEEK_SET) != 0) return false;
      have_ = at_ = 0;
    }
  }
  pos_ = pos;
  return true;
}

int ImageFile::refill_byte() {
  if (pos_ >= size_) return -1;
  if (memory_) return memory_[pos_++];
  if (!file_) return -1;
  have_ = std::fread(buffer_, 1, sizeof buffer_, file_);
  at_ = 0;
  if (have_ == 0) {
    // Shrinking size_ makes left() zero, so later reads stop at once.
    size_ = pos_;  // the file is shorter than it was
    return -1;
  }
  ++pos_;
  return buffer_[at_++];
}

std::size_t ImageFile::read(void* out, std::size_t n) {
  auto* o = static_cast<std::uint8_t*>(out);
  const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), left()));
  if (want == 0) return 0;  // an empty chunk may come with no buffer at all
  if (memory_) {
    std::memcpy(o, memory_ + pos_, want);
    pos_ += static_cast<std::int64_t>(want);
    return want;
  }
  std::size_t done = 0;
  while (done < want) {
    // Buffered bytes must go first, since the FILE already stands behind them.
    if (at_ < have_) {
      const std::size_t k = std::min(want - done, have_ - at_);
      std::memcpy(o + done, buffer_ + at_, k);
      at_ += k;
      done += k;
      pos_ += static_cast<std::int64_t>(k);
      continue;
    }
    if (want - done >= sizeof buffer_) {
      // Large remainders bypass the buffer. It is marked empty first, so that pos_ - at_ in seek
      // still matches the FILE position after the direct read.
      have_ = at_ = 0;
      const std::size_t k = std::fread(o + done, 1, want - done, file_);
      done += k;
      pos_ += static_cast<std::int64_t>(k);
      if (k == 0) break;
      continue;
    }
    // A small remainder takes one byte through refill_byte, which fills the buffer; the next round
    // copies the rest from there.
    const int b = refill_byte();
    if (b < 0) break;
    o[done++] = static_cast<std::uint8_t>(b);
  }
  return done;
}

bool ImageFile::u32le(std::uint32_t* v) {
  std::uint8_t b[4];
  // On a short read the bytes that were there have still been consumed.
  if (read(b, 4) != 4) return false;
  *v = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  return true;
}

ImageReader qqimgrdr(int file_type) {
  // Unlisted types give null, which the caller has to test before calling through the pointer.
  switch (file_type) {
    case 3:
      return qqbmprd;
    case 4:
      return qqgifrd;
    case 8:
      return qqpngrd;
    case 9:
    case 10:  // five samples a pixel: shown by their first three
      return qqtifrd;
    default:
      return nullptr;
  }
}

}  // namespace vk
