// png_read.cpp: the PNG reader: every colour type and bit depth, the Adam7
// interlace, tRNS transparency and the bKGD background. Samples become
// 8-bit red, green and blue (16-bit samples their high byte, 1, 2 and 4-bit
// grey scaled to 0..255) and an alpha row.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "raster/image_memory.h"

namespace vk {
namespace {

constexpr std::uint32_t kMaxChunk = 0x7FFFFFFF;

std::uint32_t be16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] << 8 | p[1]); }
std::uint32_t be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

struct PngInfo {
  std::int64_t width = 0, height = 0;
  int bit_depth = 0, colour_type = 0, interlace = 0;
  int channels = 1;
  std::uint8_t palette[256][3] = {};
  int palette_length = 0;        // entries
  std::uint8_t trns[256] = {};
  int trns_length = 0;           // bytes of the tRNS chunk kept
  bool alpha = false;            // colour types 4 and 6
  bool background = false;
  int background_index = -1;     // colour type 3 until the palette is known
  std::uint8_t bg[3] = {};
  bool bad_index = false;        // an index beyond the palette was replaced
  std::vector<std::uint8_t> data;  // the IDAT chunks joined
};

// Whether the bit depth goes with the colour type.
bool valid_depth(int type, int depth) {
  switch (type) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

int channels_of(int type) {
  switch (type) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

// Bytes of a scanline of w pixels without the filter byte.
std::int64_t row_bytes(const PngInfo& p, std::int64_t w) { return (w * p.channels * p.bit_depth + 7) / 8; }

int bytes_per_pixel(const PngInfo& p) { return std::max(1, p.channels * p.bit_depth / 8); }

std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  if (pb <= pc) return static_cast<std::uint8_t>(b);
  return static_cast<std::uint8_t>(c);
}

// Reverses the filter of one scanline (its filter byte first) against the
// previous one. The first pixel has no left neighbour (0); the loops over
// the rest need no test for it.
void unfilter(std::uint8_t* line, const std::uint8_t* prev, std::size_t n, int bpp) {
  std::uint8_t* x = line + 1;
  const std::size_t first = std::min(static_cast<std::size_t>(bpp), n);
  switch (line[0]) {
    case 1:
      for (std::size_t i = first; i < n; ++i) x[i] = static_cast<std::uint8_t>(x[i] + x[i - bpp]);
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<std::uint8_t>(x[i] + prev[i]);
      break;
    case 3:
      for (std::size_t i = 0; i < first; ++i) x[i] = static_cast<std::uint8_t>(x[i] + (prev[i] >> 1));
      for (std::size_t i = first; i < n; ++i) x[i] = static_cast<std::uint8_t>(x[i] + ((x[i - bpp] + prev[i]) >> 1));
      break;
    case 4:
      for (std::size_t i = 0; i < first; ++i) x[i] = static_cast<std::uint8_t>(x[i] + prev[i]);  // paeth(0, b, 0) is b
      for (std::size_t i = first; i < n; ++i)
        x[i] = static_cast<std::uint8_t>(x[i] + paeth(x[i - bpp], prev[i], prev[i - bpp]));
      break;
    default:
      break;  // other filter types leave the bytes as they are
  }
}

// Samples of one unfiltered scanline of w pixels to red-green-blue and alpha.
void convert(PngInfo& p, const std::uint8_t* s, std::int64_t w, std::uint8_t* rgb, std::uint8_t* alpha) {
  const int depth = p.bit_depth;
  const bool trns = p.trns_length > 0;
  auto sample = [&](std::int64_t i) -> int {  // the i-th sample below 8 bits
    const std::int64_t bit = i * depth;
    return (s[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
  };
  switch (p.colour_type) {
    case 0: {
      static constexpr int kScale[17] = {0, 255, 85, 0, 17, 0, 0, 0, 1};
      const int key = trns ? static_cast<int>(be16(p.trns)) : -1;
      for (std::int64_t i = 0; i < w; ++i) {
        int v, raw;
        if (depth == 16) {
          raw = static_cast<int>(be16(s + 2 * i));
          v = s[2 * i];
        } else if (depth == 8) {
          raw = v = s[i];
        } else {
          raw = sample(i);
          v = raw * kScale[depth];
        }
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = static_cast<std::uint8_t>(v);
        // Below 16 bits the key's low byte is compared.
        alpha[i] = key >= 0 && raw == (depth == 16 ? key : (key & 255)) ? 0 : 255;
      }
      break;
    }
    case 2:
      if (depth == 8 && !trns) {  // the samples are the bytes
        std::memcpy(rgb, s, 3 * static_cast<std::size_t>(w));
        std::memset(alpha, 255, static_cast<std::size_t>(w));
        break;
      }
      for (std::int64_t i = 0; i < w; ++i) {
        bool keyed = trns;
        for (int c = 0; c < 3; ++c) {
          if (depth == 16) {
            rgb[3 * i + c] = s[6 * i + 2 * c];
            keyed = keyed && be16(s + 6 * i + 2 * c) == be16(p.trns + 2 * c);
          } else {
            rgb[3 * i + c] = s[3 * i + c];
            keyed = keyed && s[3 * i + c] == p.trns[2 * c + 1];
          }
        }
        alpha[i] = keyed ? 0 : 255;
      }
      break;
    case 3:
      for (std::int64_t i = 0; i < w; ++i) {
        int k = depth == 8 ? s[i] : sample(i);
        if (k >= p.palette_length) {
          p.bad_index = true;
          k = 0;
        }
        std::memcpy(rgb + 3 * i, p.palette[k], 3);
        alpha[i] = k < p.trns_length ? p.trns[k] : 255;
      }
      break;
    case 4:
      for (std::int64_t i = 0; i < w; ++i) {
        const int step = depth == 16 ? 2 : 1;
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = s[2 * step * i];
        alpha[i] = s[2 * step * i + step];
      }
      break;
    default:  // 6
      for (std::int64_t i = 0; i < w; ++i) {
        const int step = depth == 16 ? 2 : 1;
        for (int c = 0; c < 3; ++c) rgb[3 * i + c] = s[4 * step * i + step * c];
        alpha[i] = s[4 * step * i + 3 * step];
      }
      break;
  }
  // With a background colour, alpha is blended into it here.
  if (p.background && p.alpha) {
    for (std::int64_t i = 0; i < w; ++i) {
      const int a = alpha[i];
      for (int c = 0; c < 3; ++c) {
        const int n = p.bg[c] * (255 - a) + rgb[3 * i + c] * a;
        rgb[3 * i + c] = static_cast<std::uint8_t>((2 * n + 255) / 510);
      }
    }
  }
}

// Inflates the joined image data scanline by scanline.
class Inflater {
 public:
  explicit Inflater(std::vector<std::uint8_t>& data) {
    z_.next_in = data.data();
    z_.avail_in = static_cast<uInt>(std::min<std::size_t>(data.size(), 0xFFFFFFFFu));
    left_ = data.size() - z_.avail_in;
  }
  ~Inflater() {
    if (started_) inflateEnd(&z_);
  }
  bool start() {
    started_ = inflateInit(&z_) == Z_OK;
    return started_;
  }
  // Fills n bytes: kImageOk, or -4 for damaged or missing data.
  int fill(std::uint8_t* out, std::size_t n) {
    z_.next_out = out;
    z_.avail_out = static_cast<uInt>(n);
    while (z_.avail_out > 0) {
      if (ended_) return kImageDamaged;
      if (z_.avail_in == 0 && left_ > 0) {
        const std::size_t k = std::min<std::size_t>(left_, 0xFFFFFFFFu);
        z_.avail_in = static_cast<uInt>(k);
        left_ -= k;
      }
      const int r = inflate(&z_, Z_NO_FLUSH);
      if (r == Z_STREAM_END) {
        ended_ = true;
        continue;
      }
      if (r == Z_DATA_ERROR || r == Z_MEM_ERROR || r == Z_NEED_DICT || r == Z_STREAM_ERROR) return kImageDamaged;
      if (r == Z_BUF_ERROR && z_.avail_in == 0 && left_ == 0) return kImageDamaged;  // the data end early
    }
    return kImageOk;
  }
  // Inflates what follows the last scanline up to the end of the stream, so
  // that damage the scanlines did not show is found by its checksum: -4 for
  // damaged data. Data that stop before the stream's end are taken as they
  // are (every scanline was complete); extra output is dropped.
  int drain() {
    std::uint8_t scratch[4096];
    while (!ended_) {
      if (z_.avail_in == 0 && left_ > 0) {
        const std::size_t k = std::min<std::size_t>(left_, 0xFFFFFFFFu);
        z_.avail_in = static_cast<uInt>(k);
        left_ -= k;
      }
      z_.next_out = scratch;
      z_.avail_out = sizeof scratch;
      const int r = inflate(&z_, Z_NO_FLUSH);
      if (r == Z_STREAM_END) {
        ended_ = true;
      } else if (r == Z_DATA_ERROR || r == Z_MEM_ERROR || r == Z_NEED_DICT || r == Z_STREAM_ERROR) {
        return kImageDamaged;
      } else if (z_.avail_in == 0 && left_ == 0 && z_.avail_out > 0) {
        break;  // the data end before the stream does
      }
    }
    return kImageOk;
  }
  // Ends the inflation: false when zlib does not end cleanly.
  bool end() {
    started_ = false;
    return inflateEnd(&z_) == Z_OK;
  }

 private:
  z_stream z_{};
  std::size_t left_ = 0;
  bool started_ = false;
  bool ended_ = false;
};

// Adam7 passes: start column, start row, column step, row step.
constexpr int kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

int decode(PngInfo& p, Inflater& z, ImageRows& out) {
  const bool alpha_row = (p.alpha || p.trns_length > 0) && !p.background;
  const bool plane = p.alpha || p.trns_length > 0;
  const int bpp = bytes_per_pixel(p);
  const std::size_t max_row = static_cast<std::size_t>(row_bytes(p, p.width));
  std::vector<std::uint8_t> cur(max_row + 1), prev(max_row + 1);
  std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(p.width)), alpha(static_cast<std::size_t>(p.width));
  const int w = static_cast<int>(p.width), h = static_cast<int>(p.height);
  if (!p.interlace) {
    int status = out.begin(w, h, plane);
    if (status != kImageOk) return status;
    if (out.image()) out.image()->background = p.background;
    for (int row = 0; row < h; ++row) {
      status = z.fill(cur.data(), max_row + 1);
      if (status != kImageOk) return status;
      unfilter(cur.data(), prev.data() + 1, max_row, bpp);
      convert(p, cur.data() + 1, w, rgb.data(), alpha.data());
      out.put(row, 0, rgb.data(), alpha_row ? alpha.data() : nullptr, w);
      std::swap(cur, prev);
    }
    return kImageOk;
  }
  // Interlaced images are gathered whole first: in the image memory, or in
  // a buffer of their own that goes out row by row at the end.
  ImageBuffer* image = nullptr;
  ImageBuffer* own = nullptr;
  if (out.memory()) {
    const int status = out.begin(w, h, plane);
    if (status != kImageOk) return status;
    image = out.image();
    image->background = p.background;
  } else {
    own = image = qqimgnew(w, h, plane, 0, 0);
    if (!own) return kImageNoMemory;
    const int status = out.begin(w, h, alpha_row);
    if (status != kImageOk) {
      qqimgdel(own);
      return status;
    }
  }
  int status = kImageOk;
  for (const auto& pass : kAdam7) {
    const std::int64_t cols = (p.width - pass[0] + pass[2] - 1) / pass[2];
    const std::int64_t rows = (p.height - pass[1] + pass[3] - 1) / pass[3];
    if (cols <= 0 || rows <= 0) continue;  // no pixels of this pass
    const std::size_t n = static_cast<std::size_t>(row_bytes(p, cols));
    std::fill(prev.begin(), prev.end(), 0);
    for (std::int64_t r = 0; r < rows && status == kImageOk; ++r) {
      status = z.fill(cur.data(), n + 1);
      if (status != kImageOk) break;
      unfilter(cur.data(), prev.data() + 1, n, bpp);
      convert(p, cur.data() + 1, cols, rgb.data(), alpha.data());
      const std::size_t y = static_cast<std::size_t>(pass[1] + r * pass[3]);
      for (std::int64_t c = 0; c < cols; ++c) {
        const std::size_t at = y * static_cast<std::size_t>(w) + static_cast<std::size_t>(pass[0] + c * pass[2]);
        std::memcpy(image->rgb + 3 * at, &rgb[3 * c], 3);
        if (image->alpha && alpha_row) image->alpha[at] = alpha[c];
      }
      std::swap(cur, prev);
    }
    if (status != kImageOk) break;
  }
  if (own) {
    if (status == kImageOk)
      for (int row = 0; row < h; ++row)
        out.put(row, 0, own->rgb + 3 * static_cast<std::size_t>(row) * w,
                alpha_row ? own->alpha + static_cast<std::size_t>(row) * w : nullptr, w);
    qqimgdel(own);
  }
  return status;
}

// Bytes the image data inflate to: every scanline with its filter byte,
// of the whole image or of each Adam7 pass.
std::uint64_t inflated_size(const PngInfo& p) {
  const auto scanlines = [&](std::int64_t rows, std::int64_t cols) {
    return static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(row_bytes(p, cols) + 1);
  };
  if (!p.interlace) return scanlines(p.height, p.width);
  std::uint64_t total = 0;
  for (const auto& pass : kAdam7) {
    const std::int64_t cols = (p.width - pass[0] + pass[2] - 1) / pass[2];
    const std::int64_t rows = (p.height - pass[1] + pass[3] - 1) / pass[3];
    if (cols > 0 && rows > 0) total += scanlines(rows, cols);
  }
  return total;
}

// Bytes of image data in the chunks from the current position on, each
// IDAT as much of it as the file holds: read ahead so that the data is
// gathered in one block instead of a growing one. The position is kept.
std::size_t image_data_size(ImageFile& f) {
  const std::int64_t start = f.tell();
  std::size_t total = 0;
  for (;;) {
    std::uint8_t head[8];
    if (f.read(head, 8) != 8) break;
    const std::uint32_t length = be32(head);
    if (length > kMaxChunk || std::memcmp(head + 4, "IEND", 4) == 0) break;
    const std::int64_t have = std::min<std::int64_t>(length, f.left());
    if (std::memcmp(head + 4, "IDAT", 4) == 0) total += static_cast<std::size_t>(have);
    if (!f.skip(have) || !f.skip(std::min<std::int64_t>(4, f.left()))) break;
  }
  f.seek(start);
  return total;
}

int read_png(ImageFile& f, ImageRows& out) {
  std::uint8_t sig[8];
  if (f.read(sig, 8) != 8 || std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8) != 0) return kImageSyntax;
  // IHDR comes first, 13 bytes long.
  std::uint8_t ihdr[8 + 13 + 4];
  if (f.read(ihdr, sizeof ihdr) != sizeof ihdr || be32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0)
    return kImageSyntax;
  PngInfo p;
  const std::uint8_t* d = ihdr + 8;
  p.width = be32(d);
  p.height = be32(d + 4);
  p.bit_depth = d[8];
  p.colour_type = d[9];
  p.interlace = d[12];
  if (p.width < 1 || p.height < 1 || p.width > kMaxChunk || p.height > kMaxChunk) return kImageSyntax;
  if (!valid_depth(p.colour_type, p.bit_depth) || d[10] != 0 || d[11] != 0 || p.interlace > 1) return kImageSyntax;
  p.channels = channels_of(p.colour_type);
  p.alpha = p.colour_type == 4 || p.colour_type == 6;
  if (!qqimgfits(p.width, p.height)) return kImageNoMemory;

  // Chunks up to IEND or the end of the file; CRCs are not checked.
  p.data.reserve(image_data_size(f));
  for (;;) {
    std::uint8_t head[8];
    if (f.read(head, 8) != 8) break;
    const std::uint32_t length = be32(head);
    if (length > kMaxChunk) return kImageSyntax;
    const char* type = reinterpret_cast<const char*>(head + 4);
    if (std::memcmp(type, "IEND", 4) == 0) break;
    const std::size_t have = static_cast<std::size_t>(std::min<std::int64_t>(length, f.left()));
    if (std::memcmp(type, "IDAT", 4) == 0) {
      // A chunk cut off by the end of the file gives what it holds; the
      // inflation then reports the missing data.
      const std::size_t at = p.data.size();
      p.data.resize(at + have);
      f.read(p.data.data() + at, have);
    } else if (std::memcmp(type, "PLTE", 4) == 0 || std::memcmp(type, "tRNS", 4) == 0 ||
               std::memcmp(type, "bKGD", 4) == 0) {
      std::uint8_t body[768];
      if (length > sizeof body) {
        if (std::memcmp(type, "PLTE", 4) == 0) return kImageSyntax;
        f.skip(have);
      } else {
        if (f.read(body, length) != length) break;
        if (type[0] == 'P') {
          if (length % 3 != 0 || length == 0) return kImageSyntax;
          p.palette_length = static_cast<int>(length / 3);
          std::memcpy(p.palette, body, length);
        } else if (type[0] == 't') {
          // Kept where its length fits the colour type.
          const int t = p.colour_type;
          if ((t == 0 && length == 2) || (t == 2 && length == 6) || (t == 3 && length <= 256)) {
            p.trns_length = static_cast<int>(length);
            std::memcpy(p.trns, body, length);
          }
        } else {
          const int t = p.colour_type;
          // Grey and colours: the low byte below 16 bits, the high byte at 16.
          const int lo = p.bit_depth == 16 ? 0 : 1;
          if (t == 3 && length == 1) {
            p.background = true;
            p.background_index = body[0];
          } else if ((t == 0 || t == 4) && length == 2) {
            // Grey below 8 bits is scaled as its samples are.
            static constexpr int kScale[9] = {0, 255, 85, 0, 17, 0, 0, 0, 1};
            const int v = p.bit_depth < 8 ? (body[1] & ((1 << p.bit_depth) - 1)) * kScale[p.bit_depth] : body[lo];
            p.background = true;
            p.bg[0] = p.bg[1] = p.bg[2] = static_cast<std::uint8_t>(v);
          } else if ((t == 2 || t == 6) && length == 6) {
            p.background = true;
            for (int c = 0; c < 3; ++c) p.bg[c] = body[2 * c + lo];
          }
        }
      }
    } else if (!f.skip(have)) {
      break;
    }
    if (!f.skip(std::min<std::int64_t>(4, f.left()))) break;  // CRC
  }
  if (p.background_index >= 0) {
    // An index beyond the palette names no colour: no background.
    if (p.background_index < p.palette_length)
      std::memcpy(p.bg, p.palette[p.background_index], 3);
    else
      p.background = false;
  }
  // The data must be able to fill every scanline before the image is made.
  if (inflated_size(p) > deflate_most_output(p.data.size())) return kImageDamaged;
  Inflater z(p.data);
  if (!z.start()) return kImageSyntax;
  int status = decode(p, z, out);
  if (status == kImageOk) status = z.drain();
  if (!z.end() && status == kImageOk) status = kImageNotClosed;
  if (status == kImageOk && p.bad_index) status = kImageBadIndex;
  return status;
}

}  // namespace

int qqpngrd(PlotContext* ctx, const char* file, int device, int width, int height, int x, int y) {
  ImageFile f;
  if (!f.open(file)) return kImageNoFile;
  ImageRows out(ctx, device, width, height, x, y);
  return out.finish(read_png(f, out));
}

int qqpngrdm(PlotContext* ctx, const std::uint8_t* bytes, std::size_t n, int device, int width, int height, int x,
             int y) {
  ImageFile f;
  f.open_memory(bytes, n);
  ImageRows out(ctx, device, width, height, x, y);
  return out.finish(read_png(f, out));
}

}  // namespace vk
