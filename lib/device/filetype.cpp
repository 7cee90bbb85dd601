// filetype.cpp: the type of a file from its first bytes. Every read is
// bounded by what the file holds: a truncated header is simply no match.
#include "device/filetype.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace vk {
namespace {

constexpr int kHead = 96;           // bytes read from the start of the file
constexpr int kMaxTiffEntries = 4096;

struct Head {
  unsigned char b[kHead];
  int n;  // bytes actually read

  bool starts(const char* text) const {
    const int len = static_cast<int>(std::strlen(text));
    return n >= len && std::memcmp(b, text, static_cast<std::size_t>(len)) == 0;
  }
  std::uint32_t u16(int at, bool big) const {
    return big ? (b[at] << 8 | b[at + 1]) : (b[at] | b[at + 1] << 8);
  }
  std::uint32_t u32(int at, bool big) const {
    return big ? (std::uint32_t{b[at]} << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3])
               : (b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24);
  }
};

int clamp_size(std::int64_t v) {
  if (v < 0) v = -v;  // a BMP stored top-down has a negative height
  return v > 0x7fffffff ? 0x7fffffff : static_cast<int>(v);
}

// A decimal number in the characters [from, to) of the raw image header,
// blanks allowed around it; 0 when there is none.
int decimal(const Head& h, int from, int to) {
  int v = 0;
  for (int i = from; i < to && i < h.n; ++i) {
    const unsigned char c = h.b[i];
    if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    else if (c != ' ') break;
  }
  return v;
}

// The first directory of a TIFF file: the size (entries 256, 257) and
// whether it is of the special kind (259, 262, 277 holding 1, 1, 5).
int read_tiff(std::FILE* f, const Head& h, bool big, int* width, int* height) {
  if (h.n < 8) return kFileTiff;  // no directory offset: a TIFF of unknown size
  const std::uint32_t offset = h.u32(4, big);
  if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return kFileTiff;
  unsigned char count_bytes[2];
  if (std::fread(count_bytes, 1, 2, f) != 2) return kFileTiff;
  int count = big ? (count_bytes[0] << 8 | count_bytes[1]) : (count_bytes[0] | count_bytes[1] << 8);
  if (count > kMaxTiffEntries) count = kMaxTiffEntries;
  std::uint32_t compression = 0, photometric = 0, samples = 0;
  for (int i = 0; i < count; ++i) {
    Head e{};
    e.n = static_cast<int>(std::fread(e.b, 1, 12, f));
    if (e.n != 12) break;
    const std::uint32_t tag = e.u16(0, big), type = e.u16(2, big);
    const std::uint32_t value = type == 3 ? e.u16(8, big) : e.u32(8, big);
    if (tag == 256) *width = clamp_size(value);
    else if (tag == 257) *height = clamp_size(value);
    else if (tag == 259) compression = value;
    else if (tag == 262) photometric = value;
    else if (tag == 277) samples = value;
  }
  return compression == 1 && photometric == 1 && samples == 5 ? kFileTiffSpecial : kFileTiff;
}

int detect(std::FILE* f, int* width, int* height) {
  Head h{};
  h.n = static_cast<int>(std::fread(h.b, 1, kHead, f));
  if (h.n == 0 && std::ferror(f)) return kFileMissing;
  if (h.n < 2) return kFileShort;
  if (h.starts("BM")) {
    // The OS/2 core header (12 bytes) holds 16-bit sizes; the others 32-bit.
    if (h.n >= 22 && h.u32(14, false) == 12) {
      *width = static_cast<int>(h.u16(18, false));
      *height = clamp_size(static_cast<std::int16_t>(h.u16(20, false)));
    } else if (h.n >= 26) {
      *width = clamp_size(static_cast<std::int32_t>(h.u32(18, false)));
      *height = clamp_size(static_cast<std::int32_t>(h.u32(22, false)));
    }
    return kFileBmp;
  }
  if (h.n >= 4 && h.b[0] == 'G' && h.b[1] == 'I' && h.b[2] == 'F' && h.b[3] == '8') {
    if (h.n >= 10) {
      *width = static_cast<int>(h.u16(6, false));
      *height = static_cast<int>(h.u16(8, false));
    }
    return kFileGif;
  }
  if (h.starts("\x89PNG\r\n")) {
    if (h.n >= 24) {
      *width = clamp_size(h.u32(16, true));
      *height = clamp_size(h.u32(20, true));
    }
    return kFilePng;
  }
  if (h.n >= 4 && (h.starts("II") || h.starts("MM"))) {
    const bool big = h.b[0] == 'M';
    if (h.u16(2, big) == 42) return read_tiff(f, h, big, width, height);
  }
  if (h.n >= 6 && std::memcmp(h.b, "\x01\x00\x09\x00\x00\x03", 6) == 0) return kFileWmf;
  if (h.starts("\xD7\xCD")) return kFilePlaceableWmf;
  if (h.starts("!Bitmap")) {
    *width = decimal(h, 20, 25);
    *height = decimal(h, 26, 31);
    return kFileRawImage;
  }
  if (h.n >= 2 && (h.u16(0, true) & 0xFFE0) == 0x0020) return kFileCgm;  // BEGIN METAFILE
  if (h.starts(" SP1")) return kFileHpgl;
  if (h.starts("%!PS-Adobe")) return kFilePostScript;
  if (h.starts("%PDF-")) return kFilePdf;
  return kFileGksvel;
}

}  // namespace

int qqftype(PlotContext*, const char* name, int* width, int* height) {
  int w = 0, hgt = 0;
  int type = kFileMissing;
  if (name && *name) {
    // Only a regular file counts as one that opens.
    if (std::FILE* f = platform::open_regular(name, "rb")) {
      type = detect(f, &w, &hgt);
      std::fclose(f);
    }
  }
  if (width) *width = w;
  if (height) *height = hgt;
  return type;
}

}  // namespace vk
