// gif_read.cpp: the GIF reader: the first image of a GIF87a or GIF89a file,
// variable-length LZW codes and the four-pass interlace. Extension blocks
// are parsed and skipped; transparency and animation are not used.
#include <algorithm>
#include <cstring>
#include <vector>

#include "raster/image_memory.h"

namespace vk {
namespace {

constexpr int kMaxCodes = 4096;

// Interlace passes: start row and step.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};

struct Gif {
  ImageFile& f;
  ImageRows& out;
  std::uint8_t palette[256][3] = {};
  int width = 0, height = 0;  // of the image
  bool interlaced = false;
  int pass = 0, row = 0;
  std::vector<std::uint8_t> line;
  int filled = 0;
  bool done = false;          // every row has gone out

  // Data sub-blocks as a stream of codes.
  int block_left = 0;
  bool blocks_ended = false;  // the zero-length block has been read
  std::uint32_t bits = 0;
  int bit_count = 0;

  Gif(ImageFile& file, ImageRows& rows) : f(file), out(rows) {}

  void pixel(int index) {
    if (done) return;
    std::memcpy(&line[3 * static_cast<std::size_t>(filled)], palette[index], 3);
    if (++filled < width) return;
    filled = 0;
    out.put(row, 0, line.data(), nullptr, width);
    if (!interlaced) {
      if (++row >= height) done = true;
      return;
    }
    row += kPassStep[pass];
    while (row >= height) {
      if (++pass >= 4) {
        done = true;
        return;
      }
      row = kPassStart[pass];
    }
  }

  // The next data byte: -1 after the terminating block, -2 at the end of
  // the file.
  int data_byte() {
    while (block_left == 0) {
      if (blocks_ended) return -1;
      const int n = f.byte();
      if (n < 0) return -2;
      if (n == 0) {
        blocks_ended = true;
        return -1;
      }
      block_left = n;
    }
    --block_left;
    const int b = f.byte();
    return b < 0 ? -2 : b;
  }

  // The next code of width bits (least significant bit first), or a
  // negative data_byte result.
  int code(int width_bits) {
    while (bit_count < width_bits) {
      const int b = data_byte();
      if (b < 0) return b;
      bits |= static_cast<std::uint32_t>(b) << bit_count;
      bit_count += 8;
    }
    const int c = static_cast<int>(bits & ((1u << width_bits) - 1));
    bits >>= width_bits;
    bit_count -= width_bits;
    return c;
  }

  // Skips the sub-blocks up to and including the terminator; false when the
  // file ends first.
  bool skip_blocks() {
    for (;;) {
      const int n = f.byte();
      if (n < 0) return false;
      if (n == 0) return true;
      if (!f.skip(n)) return false;
    }
  }

  int decode();
};

int Gif::decode() {
  const int s = f.byte();
  if (s < 2 || s > 8) return kImageSyntax;
  std::vector<std::uint16_t> prefix(kMaxCodes);
  std::vector<std::uint8_t> suffix(kMaxCodes), first(kMaxCodes), stack(kMaxCodes);
  const int clear = 1 << s, end = clear + 1;
  for (int i = 0; i < clear; ++i) suffix[i] = first[i] = static_cast<std::uint8_t>(i);
  int next = clear + 2, width_bits = s + 1, previous = -1;
  for (;;) {
    const int c = code(width_bits);
    if (c == -2) return kImageSyntax;  // the file ends inside the image data
    if (c == -1) break;                // the data end without an end code
    if (c == clear) {
      next = clear + 2;
      width_bits = s + 1;
      previous = -1;
      continue;
    }
    if (c == end) {
      if (!blocks_ended && !skip_blocks()) return done ? kImageOk : kImageSyntax;
      blocks_ended = true;
      break;
    }
    // A code past the next free one cannot be expanded: damaged data.
    if (c > next || (c == next && previous < 0) || c >= kMaxCodes) return kImageSyntax;
    int top = 0;
    int k = c;
    if (c == next) {
      stack[top++] = first[previous];
      k = previous;
    }
    while (k >= clear) {
      stack[top++] = suffix[k];
      k = prefix[k];
    }
    stack[top++] = static_cast<std::uint8_t>(k);
    const std::uint8_t head = static_cast<std::uint8_t>(k);
    while (top > 0) pixel(stack[--top]);
    // A full table adds nothing until the next clear code.
    if (previous >= 0 && next < kMaxCodes) {
      prefix[next] = static_cast<std::uint16_t>(previous);
      suffix[next] = head;
      first[next] = first[previous];
      ++next;
      if (next == (1 << width_bits) && width_bits < 12) ++width_bits;
    }
    previous = c;
  }
  return done ? kImageOk : kImageSyntax;
}

int read_gif(ImageFile& f, ImageRows& out) {
  std::uint8_t head[13];
  if (f.read(head, 13) != 13 || std::memcmp(head, "GIF8", 4) != 0) return kImageSyntax;
  const int screen_w = head[6] | head[7] << 8, screen_h = head[8] | head[9] << 8;
  Gif gif(f, out);
  auto read_table = [&](int packed) {
    const int n = 2 << (packed & 7);
    std::uint8_t table[256 * 3];
    if (f.read(table, 3 * static_cast<std::size_t>(n)) != 3 * static_cast<std::size_t>(n)) return false;
    std::memset(gif.palette, 0, sizeof gif.palette);
    std::memcpy(gif.palette, table, 3 * static_cast<std::size_t>(n));
    return true;
  };
  if (head[10] & 0x80 && !read_table(head[10])) return kImageSyntax;
  // Blocks up to the image separator: extensions are skipped whole.
  for (;;) {
    const int b = f.byte();
    if (b < 0 || b == 0x3B) return kImageSyntax;  // no image in the file
    if (b == 0x2C) break;
    if (b == 0x21) {
      if (f.byte() < 0 || !gif.skip_blocks()) return kImageSyntax;
    }
    // Any other byte is stray padding and skipped.
  }
  std::uint8_t desc[9];
  if (f.read(desc, 9) != 9) return kImageSyntax;
  gif.width = desc[4] | desc[5] << 8;
  gif.height = desc[6] | desc[7] << 8;
  gif.interlaced = (desc[8] & 0x40) != 0;
  if (gif.width == 0 || gif.height == 0) return kImageSyntax;
  if (desc[8] & 0x80 && !read_table(desc[8])) return kImageSyntax;
  // The image memory has the logical screen's size; the image fills its
  // top-left part. Before either is made, the bytes left must be able to
  // fill them: codes of at least 3 bits, each at most one byte longer than
  // the one before.
  const std::uint64_t most = lzw_most_output(static_cast<std::uint64_t>(f.left()) * 8 / 3 + 1);
  if (static_cast<std::uint64_t>(gif.width) * static_cast<std::uint64_t>(gif.height) > most) return kImageSyntax;
  if (out.memory() && static_cast<std::uint64_t>(screen_w) * static_cast<std::uint64_t>(screen_h) > most)
    return kImageSyntax;
  int status = out.memory() ? out.begin(screen_w, screen_h, false) : out.begin(gif.width, gif.height, false);
  if (status != kImageOk) return screen_w == 0 || screen_h == 0 ? kImageSyntax : status;
  gif.line.assign(3 * static_cast<std::size_t>(gif.width), 0);
  return gif.decode();
}

}  // namespace

int qqgifrd(PlotContext* ctx, const char* file, int device, int width, int height, int x, int y) {
  ImageFile f;
  if (!f.open(file)) return kImageNoFile;
  ImageRows out(ctx, device, width, height, x, y);
  return out.finish(read_gif(f, out));
}

int qqgifrdm(PlotContext* ctx, const std::uint8_t* bytes, std::size_t n, int device, int width, int height, int x,
             int y) {
  ImageFile f;
  f.open_memory(bytes, n);
  ImageRows out(ctx, device, width, height, x, y);
  return out.finish(read_gif(f, out));
}

}  // namespace vk
