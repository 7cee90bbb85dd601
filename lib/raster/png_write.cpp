// png_write.cpp: the PNG writer (8-bit indexed or truecolour, one IDAT
// chunk), into a file, into memory or only counting.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/context.h"
#include "raster/image_writers.h"

namespace vk {
namespace {

// Each entry is the CRC remainder of one byte value after eight shift steps, worked out at compile
// time. Entry 128, for example, shifts right seven times to 1, and the eighth step turns that into
// 0xEDB88320.
constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = make_crc_table();

// Takes and returns the raw register, so one CRC can run over several buffers; the caller supplies
// the all-ones start and the final inversion. With n of 0 the pointer is not read.
std::uint32_t crc_update(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// The length field counts the data alone, while the CRC covers type and data but not the length.
// Both CRC calls share one register for that reason.
void put_chunk(ImageSink& sink, const char type[4], const std::uint8_t* data, std::size_t n) {
  sink.put_u32be(static_cast<std::uint32_t>(n));
  sink.put(type, 4);
  if (n) sink.put(data, n);
  std::uint32_t crc = crc_update(0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(type), 4);
  crc = crc_update(crc, data, n);
  sink.put_u32be(crc ^ 0xFFFFFFFFu);
}

// Filters one row of the image data in place: the row's pixel bytes stand
// after its filter-type byte. Every row is written unfiltered (type 0).
void filter_row(std::uint8_t* line) { line[0] = 0; }

// The image data's compression: level -1, the rows given in blocks as they
// are made, Z_FINISH with the last. The output buffer holds the bound of the
// whole data, so every call takes all its input.
class Deflater {
 public:
  ~Deflater() {
    if (open_) deflateEnd(&z_);
  }
  // open_ is set only after deflateInit succeeds, so the destructor does not end a stream that was
  // never started.
  int begin(std::uint8_t* out, std::size_t capacity) {
    if (deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) return -3;
    open_ = true;
    z_.next_out = out;
    z_.avail_out = static_cast<uInt>(capacity);
    return 0;
  }
  int put(const std::uint8_t* in, std::size_t n, bool last) {
    z_.next_in = const_cast<Bytef*>(in);
    z_.avail_in = static_cast<uInt>(n);
    const int rc = deflate(&z_, last ? Z_FINISH : Z_NO_FLUSH);
    // Z_FINISH has to complete the stream in this single call; any result other than Z_STREAM_END
    // means the output is incomplete.
    if (last) return rc == Z_STREAM_END ? 0 : -4;
    // Input left over here would be lost, because the next call overwrites next_in and avail_in.
    return rc == Z_OK && z_.avail_in == 0 ? 0 : -4;
  }
  int end(std::size_t* out_len) {
    *out_len = z_.total_out;
    // Cleared before deflateEnd so that the destructor does not end the same stream again, even
    // when this call reports an error.
    open_ = false;
    return deflateEnd(&z_) == Z_OK ? 0 : -5;
  }

 private:
  z_stream z_{};
  bool open_ = false;
};

// Bytes of image data made and compressed at a time.
constexpr std::size_t kBlockBytes = 64 * 1024;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<std::uint8_t, FreeDeleter>;
// A request for zero bytes still asks malloc for one, so a null result means failure and nothing
// else.
Buffer allocate(std::size_t n) { return Buffer(static_cast<std::uint8_t*>(std::malloc(n ? n : 1))); }

}  // namespace

void ImageSink::put(const void* bytes, std::size_t n) {
  // The first failure or overflow is final: later puts do nothing, so callers can write a whole
  // image and ask for the state once at the end.
  if (overflow_ || failed_) return;
  if (file_) {
    if (std::fwrite(bytes, 1, n, file_) != n) failed_ = true;
  } else if (capacity_ != 0) {
    // Compared by subtraction because position_ + n could wrap. A piece that does not fit is
    // dropped whole, not cut. With capacity 0 and no file this branch is skipped and only
    // position_ grows.
    if (n > capacity_ - position_) {
      overflow_ = true;
      return;
    }
    std::memcpy(buffer_ + position_, bytes, n);
  }
  position_ += n;
}

void ImageSink::put_u32be(std::uint32_t v) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                             static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  put(b, 4);
}

long qqpngwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job) {
  const bool truecolour = job.image_format == 1;
  // Screens of 9 bits and more are fetched as triples even for an indexed image, which then has to
  // be quantised.
  const bool fetch_rgb = truecolour || job.colour_depth >= 9;
  const std::size_t w = static_cast<std::size_t>(job.width), h = static_cast<std::size_t>(job.height);
  const std::size_t bpp = truecolour ? 3 : 1;
  // The division keeps w * 3 + 1 from wrapping; negative sizes, which the casts above turn into
  // huge values, are caught by the signed tests.
  if (job.width < 1 || job.height < 1 || w > (SIZE_MAX / 4 - 1) / 3) return -2;
  // The extra byte is the filter type that precedes the pixels of a PNG row: 853 truecolour pixels
  // take 2560 bytes.
  const std::size_t row = w * bpp + 1;
  if (h > SIZE_MAX / 2 / row) return -2;
  const std::size_t raw_size = row * h;
  if (raw_size > 0xFFFFFFFFu / 2) return -2;  // the compressed bound must fit one output buffer of zlib

  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  sink.put(kSignature, 8);
  std::uint8_t ihdr[13] = {};
  // PNG numbers are big-endian, so the shifts run 24, 16, 8, 0. A width of 853 becomes the bytes
  // 0, 0, 3, 85.
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
    ihdr[4 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
  }
  ihdr[8] = 8;
  // Colour type 2 is RGB, 3 is palette. The three bytes after it stay 0: deflate, the standard
  // filter method, no interlacing.
  ihdr[9] = truecolour ? 2 : 3;
  put_chunk(sink, "IHDR", ihdr, sizeof ihdr);

  // The palette (quantising a true-colour screen written as an indexed
  // image), then the rows, made block by block into the compression.
  std::uint8_t palette[768] = {};
  Buffer indices;
  // The whole image is quantised before any row is written, since the palette must stand in the
  // file ahead of the image data.
  if (!truecolour && fetch_rgb) {
    Buffer all_rgb = allocate(w * h * 3);
    indices = allocate(w * h);
    if (!all_rgb || !indices) return -2;
    qqrowget(ctx, all_rgb.get(), job.device, job.x, job.y, job.width, job.height, 1);
    int colours = 0;
    if (qqoctree(all_rgb.get(), w * h, indices.get(), palette, &colours) != 0) return -2;
  } else if (!truecolour) {
    for (int i = 0; i < 256; ++i) {
      const std::int32_t e = job.table[i];
      palette[3 * i] = static_cast<std::uint8_t>(e >> 16);
      palette[3 * i + 1] = static_cast<std::uint8_t>(e >> 8);
      palette[3 * i + 2] = static_cast<std::uint8_t>(e);
    }
  }
  if (!truecolour) put_chunk(sink, "PLTE", palette, sizeof palette);
  // tRNS has to come after PLTE and before IDAT. Truecolour names white as three 16-bit samples;
  // an indexed image gives entry 0 alpha 0, and entries not listed stay opaque.
  if (job.transparent) {
    static constexpr std::uint8_t kWhite16[6] = {0, 255, 0, 255, 0, 255};
    static constexpr std::uint8_t kEntry0[1] = {0};
    if (truecolour)
      put_chunk(sink, "tRNS", kWhite16, 6);
    else
      put_chunk(sink, "tRNS", kEntry0, 1);
  }

  std::size_t packed_size = compressBound(static_cast<uLong>(raw_size));
  Buffer packed = allocate(packed_size);
  // At least one row, even if it is longer than a block, and at most the image height. Rows of
  // 2560 bytes give 65536 / 2560 = 25 rows a block.
  const std::size_t block_rows = std::max<std::size_t>(1, std::min(h, kBlockBytes / row));
  Buffer block = allocate(block_rows * row);
  if (!packed || !block) return -2;
  Deflater deflater;
  if (const int rc = deflater.begin(packed.get(), packed_size)) return rc;
  for (std::size_t k = 0; k < h; k += block_rows) {
    const std::size_t m = std::min(block_rows, h - k);
    for (std::size_t j = 0; j < m; ++j) {
      std::uint8_t* line = block.get() + j * row;
      // indices is set only when the image was quantised; otherwise each row is fetched from the
      // device as it is needed.
      if (indices)
        std::memcpy(line + 1, indices.get() + (k + j) * w, w);
      else
        qqrowget(ctx, line + 1, job.device, job.x, job.y + static_cast<int>(k + j), job.width, 1,
                 fetch_rgb ? 1 : 0);
      filter_row(line);
    }
    if (const int rc = deflater.put(block.get(), m * row, k + m == h)) return rc;
  }
  if (const int rc = deflater.end(&packed_size)) return rc;
  put_chunk(sink, "IDAT", packed.get(), packed_size);
  put_chunk(sink, "IEND", nullptr, 0);
  // Overflow of a memory sink is not an error here; qqpngmem looks at it separately.
  return sink.failed() ? -1 : 0;
}

// Returns the length of the PNG, 0 if it did not fit, or the negative status of qqpngwrt. With
// capacity 0 the sink only counts, so the result is the size a buffer needs.
long qqpngmem(PlotContext* ctx, std::uint8_t* buffer, std::size_t capacity, const ImageJob& job) {
  ImageSink sink = ImageSink::to_memory(buffer, capacity);
  const long rc = qqpngwrt(ctx, sink, job);
  if (rc < 0) return rc;
  return sink.overflowed() ? 0 : static_cast<long>(sink.position());
}

int qqpngfile(PlotContext* ctx, ImageSink& sink, const ImageJob& job) {
  return static_cast<int>(qqpngwrt(ctx, sink, job));
}

// Swaps the bytes in place: 0x1234 becomes 0x3412. The shift is done in int, and the cast drops
// the bits above 16.
void qqswap2(std::uint16_t* words, int n) {
  for (int i = 0; i < n; ++i) words[i] = static_cast<std::uint16_t>(words[i] << 8 | words[i] >> 8);
}

// Reverses the four bytes in place: 0x11223344 becomes 0x44332211.
void qqswap4(std::uint32_t* words, int n) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t v = words[i];
    words[i] = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
  }
}

}  // namespace vk
