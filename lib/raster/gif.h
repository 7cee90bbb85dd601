// gif.h: the GIF writer: one image with a 256-entry global colour table and
// LZW-compressed data, GIF87a, or GIF89a with a transparent colour.
#pragma once

#include <cstdint>

#include "raster/octree.h"

namespace vk {

struct GifOptions {
  const std::int32_t* table = nullptr;  // colour table, 256 entries 0x00RRGGBB
  int background_index = 0;             // the context's background colour index
  bool transparent = false;             // gifmod: the background is transparent
};

// Status of the GIF writer besides 0, -1 (sink refused) and -2 (no memory):
// an image side beyond 65535 pixels, which the format cannot hold.
constexpr int kGifTooLarge = -6;

// Writes rows as a GIF file. Index rows use the colour table as palette;
// RGB rows are quantised by the octree, and the background colour (the
// table entry of background_index) becomes its quantised index.
int qqgifencode(const PixelRows& rows, const GifOptions& options, ImageSink& sink);

// The GIF row of the image writers: the job's region, the context's
// background colour index and gifmod. An image too large for the format is
// refused with a warning.
int qqgifwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job);

// The LZW data of an image with minimum code size 8: clear code first,
// codes packed from the least significant bit in sub-blocks of 255 bytes,
// a zero-length block at the end.
class GifLzw {
 public:
  explicit GifLzw(ImageBytes& out);
  void feed(const std::uint8_t* pixels, std::size_t count);
  void finish();

 private:
  static constexpr int kHashBits = 14;
  static constexpr std::uint32_t kHashSize = 1u << kHashBits;
  void code(unsigned value);
  void clear_table();
  std::uint32_t* find(std::uint32_t key);

  ImageBytes& out_;
  // (prefix << 8 | byte) with the table's generation above bit 20: a slot
  // of another generation is free, so emptying the table is a counter step.
  std::uint32_t keys_[kHashSize];
  std::uint32_t generation_ = 0;
  std::uint16_t codes_[kHashSize];
  int prefix_ = -1;
  unsigned next_code_ = 258;
  unsigned code_size_ = 9;
  unsigned limit_ = 512;
  std::uint64_t bits_ = 0;
  unsigned bit_count_ = 0;
  std::uint8_t block_[256];
  unsigned block_used_ = 0;
};

}  // namespace vk
