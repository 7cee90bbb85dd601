// gif.cpp: the GIF writer and its LZW coder.
#include "raster/gif.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/context.h"
#include "core/messages.h"

namespace vk {
namespace {
constexpr unsigned kClearCode = 256;
constexpr unsigned kEndCode = 257;
constexpr unsigned kFirstCode = 258;
constexpr unsigned kLastCode = 4095;  // reaching it empties the table
// The format stores width and height in 16 bits each.
constexpr int kMaxSide = 65535;
}  // namespace

// The table is made ready first, then the clear code goes out 9 bits wide as the first code of the
// data.
GifLzw::GifLzw(ImageBytes& out) : out_(out) {
  clear_table();
  code(kClearCode);
}

void GifLzw::clear_table() {
  // The generation has 12 bits above the 20-bit key, so 4095 is the last that fits; then the slots
  // are wiped and counting restarts at 1. Generation 0 is never current, which makes wiped slots
  // count as free.
  if (generation_ == 0 || generation_ == 4095) {
    std::memset(keys_, 0, sizeof keys_);
    generation_ = 0;
  }
  ++generation_;
  next_code_ = kFirstCode;
  code_size_ = 9;
  limit_ = 512;
}

// The slot of key, or the free slot where it belongs (linear probing).
std::uint32_t* GifLzw::find(std::uint32_t key) {
  std::uint32_t h = (key * 2654435761u) >> (32 - kHashBits);
  // A key takes 20 bits, 12 of prefix and 8 of byte. The probing ends because one generation holds
  // at most 3837 strings (codes 258 to 4094) in 16384 slots.
  const std::uint32_t stored = key | (generation_ << 20);
  while ((keys_[h] >> 20) == generation_ && keys_[h] != stored) h = (h + 1) & (kHashSize - 1);
  return &keys_[h];
}

// New bits go above those still waiting. The first clear code, 256 in 9 bits, sends out a byte 0
// and leaves a single 1 bit for the next code.
void GifLzw::code(unsigned value) {
  bits_ |= static_cast<std::uint64_t>(value) << bit_count_;
  bit_count_ += code_size_;
  while (bit_count_ >= 8) {
    block_[block_used_++] = static_cast<std::uint8_t>(bits_);
    bits_ >>= 8;
    bit_count_ -= 8;
    if (block_used_ == 255) {
      out_.put8(255);
      out_.put(block_, 255);
      block_used_ = 0;
    }
  }
}

// The current string stays in prefix_ between calls, so feeding row by row gives the same data as
// feeding all pixels at once.
void GifLzw::feed(const std::uint8_t* pixels, std::size_t count) {
  std::size_t i = 0;
  if (prefix_ < 0 && count > 0) prefix_ = pixels[i++];
  for (; i < count; ++i) {
    const unsigned c = pixels[i];
    const std::uint32_t key = (static_cast<std::uint32_t>(prefix_) << 8) | c;
    std::uint32_t* slot = find(key);
    // The longer string is already known, so nothing is written and the match goes on from its
    // code.
    if ((*slot >> 20) == generation_) {
      prefix_ = codes_[slot - keys_];
      continue;
    }
    *slot = key | (generation_ << 20);
    const unsigned assigned = next_code_++;
    codes_[slot - keys_] = static_cast<std::uint16_t>(assigned);
    // Written before the width can grow below: the code that accompanies the assignment of entry
    // 512 still has 9 bits, and the next has 10.
    code(static_cast<unsigned>(prefix_));
    prefix_ = static_cast<int>(c);
    if (assigned == limit_) {
      ++code_size_;
      limit_ *= 2;
    }
    if (next_code_ == kLastCode) {
      // The clear code must go out at the old width, before clear_table returns to 9 bits. The
      // pending byte in prefix_ survives and begins the first string of the new table.
      code(kClearCode);
      clear_table();
    }
  }
}

void GifLzw::finish() {
  if (prefix_ >= 0) {
    code(static_cast<unsigned>(prefix_));
    // A reader adds one more entry on reading that code; when this fills the
    // current size it reads the end code one bit wider.
    if (next_code_ == limit_ && code_size_ < 12) ++code_size_;
  }
  code(kEndCode);
  // The last bits fill a byte padded with zeros. There is room, as code() never leaves a full
  // block behind.
  if (bit_count_ > 0) {
    block_[block_used_++] = static_cast<std::uint8_t>(bits_);
    bits_ = 0;
    bit_count_ = 0;
  }
  if (block_used_ > 0) {
    out_.put8(block_used_);
    out_.put(block_, block_used_);
    block_used_ = 0;
  }
  out_.put8(0);
}

int qqgifencode(const PixelRows& rows, const GifOptions& options, ImageSink& sink) {
  if (rows.width > kMaxSide || rows.height > kMaxSide) return kGifTooLarge;
  if (rows.width < 1 || rows.height < 1) return -1;
  const std::size_t pixels = static_cast<std::size_t>(rows.width) * rows.height;

  // Palette and indices: the colour table for index rows, else the octree.
  std::uint8_t red[256], green[256], blue[256];
  std::unique_ptr<std::uint8_t[]> quantised;
  int background = options.background_index & 255;
  const std::int32_t* table = options.table;
  if (rows.indexed()) {
    for (int i = 0; i < 256; ++i) {
      // An entry 0x00FF8000 gives red 255, green 128 and blue 0.
      const std::uint32_t e = static_cast<std::uint32_t>(table[i]);
      red[i] = static_cast<std::uint8_t>(e >> 16);
      green[i] = static_cast<std::uint8_t>(e >> 8);
      blue[i] = static_cast<std::uint8_t>(e);
    }
  } else {
    quantised.reset(new (std::nothrow) std::uint8_t[pixels]);
    if (!quantised) return -2;
    try {
      Octree tree;
      qqoctreemap(rows, tree, quantised.get(), red, green, blue);
      const std::uint32_t bg = table ? static_cast<std::uint32_t>(table[background]) : 0;
      // The background can be looked up only after qqoctreemap has filled the tree; from here on
      // it is an index into the quantised palette. Without a table, black is looked up.
      background = tree.index((bg >> 16) & 255, (bg >> 8) & 255, bg & 255);
    } catch (const std::bad_alloc&) {
      return -2;
    }
  }

  std::unique_ptr<ImageBytes> out_holder;
  std::unique_ptr<GifLzw> lzw;
  try {
    out_holder = std::make_unique<ImageBytes>(sink);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  ImageBytes& out = *out_holder;
  out.text(options.transparent ? "GIF89a" : "GIF87a");
  out.put16le(static_cast<unsigned>(rows.width));
  out.put16le(static_cast<unsigned>(rows.height));
  out.put8(0xF7);  // global table of 256 entries, 8-bit colour resolution
  out.put8(static_cast<unsigned>(background));
  out.put8(0);
  for (int i = 0; i < 256; ++i) {
    out.put8(red[i]);
    out.put8(green[i]);
    out.put8(blue[i]);
  }
  if (options.transparent) {
    // The transparency block belongs to GIF89a, hence the signature chosen above. Its flag 1
    // declares the index in the seventh byte transparent.
    const std::uint8_t control[8] = {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(background), 0};
    out.put(control, sizeof control);
  }
  out.put8(0x2C);
  out.put16le(0);
  out.put16le(0);
  out.put16le(static_cast<unsigned>(rows.width));
  out.put16le(static_cast<unsigned>(rows.height));
  out.put8(0);
  out.put8(8);  // minimum code size

  // Created only now because the constructor already writes the clear code, which must follow the
  // minimum code size byte.
  lzw.reset(new (std::nothrow) GifLzw(out));
  if (!lzw) return -2;
  if (quantised) {
    lzw->feed(quantised.get(), pixels);
  } else {
    for (int y = 0; y < rows.height; ++y) lzw->feed(rows.row(y), static_cast<std::size_t>(rows.width));
  }
  lzw->finish();
  out.put8(0x3B);
  return out.flush() ? 0 : -1;
}

int qqgifwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job) {
  // Tested before the rows are collected, so an oversized job costs no pixel memory and the user
  // gets the warning.
  if (job.width > kMaxSide || job.height > kMaxSide) {
    qqwarn(ctx, 123, "Image too large for GIF file");
    return kGifTooLarge;
  }
  const bool rgb = job.colour_depth > 8 || (!job.screen && job.image_format == 1);
  std::vector<std::uint8_t> pixels;
  PixelRows rows;
  if (!qqjobrows(ctx, job, rgb ? 1 : 0, pixels, &rows)) return -2;
  GifOptions options;
  options.table = job.table;
  options.background_index = ctx->background_colour;
  options.transparent = ctx->gif_transparent != 0;
  return qqgifencode(rows, options, sink);
}

}  // namespace vk
