// octree.h: the pixel rows that the palette image writers (GIF, TIFF, BMP)
// read, where their bytes go, and the octree colour quantiser that turns
// red-green-blue pixels into at most 256 palette indices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/image_writers.h"

namespace vk {

// A block of pixel rows from the top, as the row fetch hands them to the
// writers: one byte per pixel (colour indices into a 256-entry table of
// 0x00RRGGBB), three (red, green, blue) or four (red, green, blue and an
// alpha byte that the writers ignore).
struct PixelRows {
  int width = 0;
  int height = 0;
  int channels = 1;                   // 1 indices, 3 RGB, 4 RGBA
  const std::uint8_t* data = nullptr; // first pixel of the top row
  std::size_t row_bytes = 0;          // distance between two rows

  bool indexed() const { return channels == 1; }
  const std::uint8_t* row(int y) const { return data + static_cast<std::size_t>(y) * row_bytes; }
};

// Red, green and blue of one row as triples: indices through the table.
void qqrowrgb(const PixelRows& rows, int y, const std::int32_t* table, std::uint8_t* out);

// Fetches the region of an export job (mode 0 indices, 1 RGB triples) into
// storage and describes it; false when memory runs out.
bool qqjobrows(PlotContext* ctx, const ImageJob& job, int mode, std::vector<std::uint8_t>& storage, PixelRows* rows);

// Collects a writer's bytes and hands them to the sink in large pieces;
// multi-byte values are put in the byte order the caller names.
class ImageBytes {
 public:
  explicit ImageBytes(ImageSink& sink);
  ImageBytes(const ImageBytes&) = delete;
  ImageBytes& operator=(const ImageBytes&) = delete;

  void put8(unsigned v);
  void put16le(unsigned v);
  void put32le(std::uint32_t v);
  void put(const void* data, std::size_t size);
  void text(const char* s);
  // Room for size bytes, written by the caller in place; unreserve gives
  // back what the caller did not use of its last reservation.
  std::uint8_t* reserve(std::size_t size);
  void unreserve(std::size_t size) { used_ -= size; }
  // Passes the collected bytes on; false once the sink has failed or
  // overflowed.
  bool flush();

 private:
  static constexpr std::size_t kCapacity = 1 << 16;
  ImageSink& sink_;
  std::vector<std::uint8_t> buffer_;
  std::size_t used_ = 0;
};

// The octree quantiser. Colours are added pixel by pixel; whenever more
// than 256 leaves exist the deepest reducible node is folded into a leaf.
// finish() numbers the leaves and sets the palette; index() then maps a
// colour to its palette index.
class Octree {
 public:
  Octree();
  void add(int red, int green, int blue);
  // Numbers the leaves depth first and fills the palette (256 entries each;
  // entries beyond the leaves are 0). Returns the number of leaves.
  int finish(std::uint8_t red[256], std::uint8_t green[256], std::uint8_t blue[256]);
  int index(int red, int green, int blue) const;
  int leaves() const { return leaf_count_; }

 private:
  struct Node {
    std::uint64_t count;
    std::uint64_t sum_red, sum_green, sum_blue;
    std::int32_t child[8];
    std::int32_t next_reducible;
    std::uint8_t level;
    std::uint8_t leaf;
    std::uint8_t palette_index;
  };
  std::int32_t new_node(int level);
  void reduce();
  void number(std::int32_t node, int* next, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue);

  std::vector<Node> nodes_;  // children and lists hold indices into it
  std::int32_t free_list_ = -1;
  std::int32_t reducible_[8];
  int leaf_count_ = 0;
  // Leaves that recent colours reached, valid while epoch_ (stepped by
  // every reduction) is unchanged.
  struct Recent {
    std::uint32_t colour;
    std::uint32_t epoch;
    std::int32_t leaf;
  };
  static constexpr std::uint32_t kRecentBits = 12;
  std::vector<Recent> recent_;
  std::uint32_t epoch_ = 1;
};

// Quantises the rows (3 or 4 channels) into index (width x height bytes,
// rows from the top) and the palette. Returns the number of palette entries
// used, or -2 when memory runs out.
int qqoctree(const PixelRows& rows, std::uint8_t* index, std::uint8_t red[256], std::uint8_t green[256],
             std::uint8_t blue[256]);

// The same with the caller's tree, which keeps the leaves for later index()
// look-ups; throws std::bad_alloc when memory runs out.
int qqoctreemap(const PixelRows& rows, Octree& tree, std::uint8_t* index, std::uint8_t red[256],
                std::uint8_t green[256], std::uint8_t blue[256]);

}  // namespace vk
