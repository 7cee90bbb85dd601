// image_memory.h: the image memory that the image-file readers fill (one
// ImageBuffer hung on the context), its row operations, the row output
// with alpha blending that every reader shares, the window cut, bilinear
// resampling and placement on the device.
//
// Reader statuses, shared by the readers and the operations here:
//   0 success, -1 the file cannot be opened, -2 not enough memory, -3 syntax
//   error, -4 damaged compressed data, -5 a colour index beyond the palette,
//   -6 the decompressor did not end cleanly, -11 an unsupported feature,
//   -12 decompressed data overflow a buffer, -13 (qqimgcut) the window is
//   not inside the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace vk {

struct PlotContext;

enum ImageStatus : int {
  kImageOk = 0,
  kImageNoFile = -1,
  kImageNoMemory = -2,
  kImageSyntax = -3,
  kImageDamaged = -4,
  kImageBadIndex = -5,
  kImageNotClosed = -6,
  kImageUnsupported = -11,
  kImageOverflow = -12,
  kImageWindowOutside = -13,
};

// The largest image the readers accept: each side and the pixel count.
constexpr std::int64_t kImageMaxSide = 1 << 20;
constexpr std::int64_t kImageMaxPixels = std::int64_t{1} << 28;
bool qqimgfits(std::int64_t width, std::int64_t height);

// The most bytes compressed data can decode to, by each format's best ratio:
// a reader checks that the data present can fill the image before it
// allocates the image. Deflate: a match of 258 bytes takes at least two
// bits (1032 to 1). LZW: the string of the k-th code after a clear is at
// most k bytes long, and never longer than the table's 4096 entries.
constexpr std::uint64_t deflate_most_output(std::uint64_t bytes) { return 1032 * bytes; }
constexpr std::uint64_t lzw_most_output(std::uint64_t codes) {
  return codes <= 4096 ? codes * (codes + 1) / 2 : codes * 4096;
}

struct ImageBuffer {
  std::uint8_t* rgb = nullptr;    // width x height x 3, rows from the top
  std::uint8_t* alpha = nullptr;  // width x height (255 opaque), or null
  int width = 0, height = 0;
  int out_width = 0, out_height = 0;  // limits of the direct output of its rows
  bool background = false;        // pixels already blended with the file's background
};

// A zero-filled buffer (alpha plane 255 when asked for); null when the size
// is beyond the limits or memory is short.
ImageBuffer* qqimgnew(int width, int height, bool alpha, int out_width, int out_height);
void qqimgdel(ImageBuffer* image);
// The context's image memory, or null.
ImageBuffer* qqimgmem(PlotContext* ctx);
// Hangs an image on the context, freeing the one there before.
void qqimgset(PlotContext* ctx, ImageBuffer* image);

// One row to the device: clipped to 0 <= y < out_height and 0 <= x <
// out_width; with an alpha row blended over the device's pixels, which are
// read into work (3 x n bytes). The device layer's row hook writes it.
void qqrowput(int out_width, PlotContext* ctx, const std::uint8_t* rgb, const std::uint8_t* alpha,
              std::uint8_t* work, int x, int y, int n, int out_height, int device);
// Stores n pixels into row y of the image memory from column x (cut to
// the image).
void qqimgput(PlotContext* ctx, const std::uint8_t* rgb, const std::uint8_t* alpha, int x, int y, int n);
// Reads n pixels of row y from column x; n = -1 frees the image memory.
// Reads outside the image give black.
void qqimgget(PlotContext* ctx, std::uint8_t* rgb, int x, int y, int n);
// Replaces the image memory by one of its rectangles: 0, -2 or -13.
int qqimgcut(PlotContext* ctx, int x, int y, int w, int h);
// Bilinear resampling of source into target (their sizes as they are).
void qqimgscl(const ImageBuffer& source, ImageBuffer& target);
// Sends the image memory to the device at the target size at (x, y), then
// frees it: 0 or -2. Device 0 keeps the rows in the image memory.
int qqimgplc(PlotContext* ctx, int device, int target_width, int target_height, int x, int y);

// Where a reader's rows go. Device 0 is memory mode: the reader makes the
// image memory (begin) and leaves it on the context after success. Any
// other device number sends each row straight to that device at (x + column,
// y + row) within the limits.
class ImageRows {
 public:
  ImageRows(PlotContext* ctx, int device, int limit_width, int limit_height, int x, int y)
      : ctx_(ctx), device_(device), limit_w_(limit_width), limit_h_(limit_height), x_(x), y_(y) {}
  ~ImageRows();
  ImageRows(const ImageRows&) = delete;
  ImageRows& operator=(const ImageRows&) = delete;

  bool memory() const { return device_ == 0; }
  // Prepares for an image of width x height: the image memory in memory
  // mode (with an alpha plane when asked), the blending work row in direct
  // mode. 0 or -2.
  int begin(int width, int height, bool alpha);
  // n pixels of image row `row` from column `column`.
  void put(int row, int column, const std::uint8_t* rgb, const std::uint8_t* alpha, int n);
  // Whether a put of image row `row` can change anything (a reader may
  // skip the row's conversion otherwise).
  bool visible(int row) const {
    if (memory()) return true;
    const std::int64_t y = static_cast<std::int64_t>(y_) + row;
    return y >= 0 && y < limit_h_;
  }
  // The image memory made by begin, or null in direct mode.
  ImageBuffer* image() const { return image_; }
  // The reader's status: a failure in memory mode frees the image memory.
  int finish(int status);

 private:
  PlotContext* ctx_;
  int device_, limit_w_, limit_h_, x_, y_;
  ImageBuffer* image_ = nullptr;
  std::uint8_t* work_ = nullptr;
  int width_ = 0, height_ = 0;
  bool finished_ = false;
};

// Byte source of the readers: a regular file read through a buffer, every
// read bounded by what the file holds.
class ImageFile {
 public:
  ImageFile() = default;
  ~ImageFile();
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  // Opens a regular file (not a folder, pipe or device); false otherwise.
  bool open(const char* name);
  // Reads from memory instead (the bytes must outlive the reader).
  void open_memory(const std::uint8_t* bytes, std::size_t n);
  std::int64_t size() const { return size_; }
  std::int64_t tell() const { return pos_; }
  std::int64_t left() const { return size_ - pos_; }
  bool seek(std::int64_t pos);
  // The next byte, or -1 at the end.
  int byte() {
    if (at_ < have_) {
      ++pos_;
      return buffer_[at_++];
    }
    return refill_byte();
  }
  // Reads up to n bytes; returns how many were read.
  std::size_t read(void* out, std::size_t n);
  bool skip(std::int64_t n) { return n >= 0 && n <= left() && seek(pos_ + n); }
  // A little-endian word; false when the file ends first.
  bool u32le(std::uint32_t* v);

 private:
  int refill_byte();
  std::FILE* file_ = nullptr;
  const std::uint8_t* memory_ = nullptr;
  std::uint8_t buffer_[4096];
  std::size_t have_ = 0, at_ = 0;
  std::int64_t size_ = 0, pos_ = 0;
};

// Readers: (context, file name, device (0 memory mode), device width and
// height, x, y) -> status.
int qqbmprd(PlotContext* ctx, const char* file, int device, int width, int height, int x, int y);
int qqgifrd(PlotContext* ctx, const char* file, int device, int width, int height, int x, int y);
int qqpngrd(PlotContext* ctx, const char* file, int device, int width, int height, int x, int y);
// The same readers over bytes in memory (the fuzz harnesses' entry).
int qqbmprdm(PlotContext* ctx, const std::uint8_t* bytes, std::size_t n, int device, int width, int height, int x,
             int y);
int qqgifrdm(PlotContext* ctx, const std::uint8_t* bytes, std::size_t n, int device, int width, int height, int x,
             int y);
int qqpngrdm(PlotContext* ctx, const std::uint8_t* bytes, std::size_t n, int device, int width, int height, int x,
             int y);

// The reader of a file type of qqftype (3 BMP, 4 GIF, 8 PNG, 9 and 10
// TIFF), or null.
using ImageReader = int (*)(PlotContext*, const char*, int, int, int, int, int);
ImageReader qqimgrdr(int file_type);


}  // namespace vk
