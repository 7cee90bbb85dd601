// image_writers.h: what the image writers share: the byte sink every writer
// writes through, the job that describes the region and its settings, the
// row fetch and the writers of the raster layer. The device layer holds the
// table of writers and the page's job (device/image_out.h).
//
// Statuses: 0 success, -1 the file could not be written, -2 no memory,
// other values the writer's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace vk {

struct PlotContext;

// Where a writer's bytes go: an open file, a caller's buffer, or nowhere
// (counting the bytes a file would take).
class ImageSink {
 public:
  static ImageSink to_file(std::FILE* file) { return ImageSink(file, nullptr, 0); }
  // capacity 0: count only.
  static ImageSink to_memory(std::uint8_t* buffer, std::size_t capacity) { return ImageSink(nullptr, buffer, capacity); }

  void put(const void* bytes, std::size_t n);
  void put_u32be(std::uint32_t v);
  void put_u8(std::uint8_t v) { put(&v, 1); }

  std::size_t position() const { return position_; }
  bool overflowed() const { return overflow_; }  // memory: a piece did not fit
  bool failed() const { return failed_; }        // file: a write failed
  std::FILE* file() const { return file_; }       // null for memory and counting

 private:
  ImageSink(std::FILE* f, std::uint8_t* b, std::size_t c) : file_(f), buffer_(b), capacity_(c) {}
  std::FILE* file_;
  std::uint8_t* buffer_;
  std::size_t capacity_;
  std::size_t position_ = 0;
  bool overflow_ = false;
  bool failed_ = false;
};

// The region to write and what the writers need of the context.
struct ImageJob {
  int device;           // device number
  bool screen;          // the screen window, else the raster
  int x, y, width, height;
  int image_format;     // imgfmt: 0 index, 1 RGB, 2 BIL
  int colour_depth;     // bits per pixel of the device
  int transparent;      // the writer's transparency switch (pngmod, gifmod)
  const std::int32_t* table;  // colour table, 0x00RRGGBB
};

// Rows of the region: mode 0 indices, 1 RGB triples; rows from y downwards,
// read through the device layer's row hook (zeros when none is set).
void qqrowget(PlotContext* ctx, std::uint8_t* buffer, int device, int x, int y, int width, int height, int mode);

using ImageWriter = int (*)(PlotContext* ctx, ImageSink& sink, const ImageJob& job);

// The PNG writer: 0 on success, -1 file error, -2 no memory, -3 zlib's
// initialisation failed, -4 compression did not finish, -5 zlib's end call
// failed.
long qqpngwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job);
int qqpngfile(PlotContext* ctx, ImageSink& sink, const ImageJob& job);
// The PNG in a caller's buffer: the byte count, 0 when the buffer is too
// small, -2 to -5 as above; capacity 0 returns the size the PNG needs.
long qqpngmem(PlotContext* ctx, std::uint8_t* buffer, std::size_t capacity, const ImageJob& job);

// Reduces RGB triples to at most 256 colours: indices out and the palette
// (768 bytes, entries beyond *colours left as they were). 0, or -2 when
// memory is short.
int qqoctree(const std::uint8_t* rgb, std::size_t count, std::uint8_t* indices, std::uint8_t* palette, int* colours);

void qqswap2(std::uint16_t* words, int n);
void qqswap4(std::uint32_t* words, int n);

}  // namespace vk
