// tiff_layout.h: the layout of a TIFF file written by the library's own
// TIFF writer (Intel byte order, uncompressed, one strip a row, palette, RGB
// or bilevel), found from its header and first directory. wtiff reads such a
// file row by row into the page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vk {

// Random access to the bytes of a file or of a file image in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Reads n bytes at offset; false when they are not all there.
  virtual bool read(std::uint64_t offset, void* buffer, std::size_t n) = 0;
};

class MemorySource final : public ByteSource {
 public:
  MemorySource(const std::uint8_t* bytes, std::size_t n) : bytes_(bytes), n_(n) {}
  std::uint64_t size() const override { return n_; }
  bool read(std::uint64_t offset, void* buffer, std::size_t n) override;

 private:
  const std::uint8_t* bytes_;
  std::size_t n_;
};

enum class TiffKind : std::uint8_t { kPalette, kRgb, kBilevel };

struct TiffLayout {
  int width = 0, height = 0;
  TiffKind kind = TiffKind::kPalette;
  bool white_is_zero = false;           // bilevel: photometric 0
  std::uint64_t row_bytes = 0;          // bytes of one row in the file
  std::uint64_t offsets_at = 0;         // the strip offsets (one a row), or
  std::uint64_t first_offset = 0;       // the only one when there is one row
  bool offsets_long = true;             // 32-bit entries, else 16-bit
  std::uint64_t colour_map_at = 0;      // palette: 768 16-bit values
};

// Largest picture side taken.
constexpr int kTiffMaxSide = 1 << 16;

// Reads the header and the first directory. 0, or 56 when the file is not of
// the writer's kind (entries 10, 11, 13 or 14, uncompressed, one row a
// strip, 8-bit palette or RGB or 1-bit samples, every size inside the file).
int qqtiffhdr(ByteSource& source, TiffLayout* layout);

// The file offset of row y (0 at the top); false when it is beyond the file.
bool qqtiffrow(ByteSource& source, const TiffLayout& layout, int y, std::uint64_t* offset);

}  // namespace vk
