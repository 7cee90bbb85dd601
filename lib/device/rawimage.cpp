// rawimage.cpp: raw image files, rimage and wimage.
#include "device/rawimage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "core/context.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "raster/device_record.h"
#include "device/devtable.h"
#include "device/plotfile.h"
#include "device/screen_state.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "velorc.h"

namespace vk {

namespace {

// Fifteen characters with the closing blank. qqrawhead writes all of them, while qqrawparse
// compares the first 14 and so accepts any character after the word.
constexpr char kSignature[] = "!Bitmap VELKOR ";

// Kind 0: indices of an 8-bit screen palette counted from an offset.
inline std::uint8_t screen_index(std::uint8_t b, int offset) {
  // With an offset of 10 the bytes 10, 11, 12 and 13 become 0, 1, 3 and 5. The offset itself needs
  // its own case, since the formula would give -1 there, which is 255 in a byte.
  return b == offset ? 0 : static_cast<std::uint8_t>(2 * (b - offset) - 1);
}

std::uint64_t file_size(std::FILE* f) {
  struct stat st;
  // A size that cannot be read counts as 0, which qqrawparse refuses as shorter than the header.
  if (fstat(fileno(f), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

// Rows of four bytes a pixel as red, green, blue triples: the kinds 4 and 7
// hold blue, green, red, x, the others red, green, blue, x.
void four_to_triples(const RawImageInfo& info, const std::uint8_t* row, std::uint8_t* triples) {
  // Bytes 10, 20, 30, x of kind 4 give the triple 30, 20, 10; kind 5 gives 10, 20, 30. The fourth
  // byte is dropped in both cases.
  const bool swapped = info.kind == 4 || info.kind == 7;
  for (int x = 0; x < info.width; ++x) {
    const std::uint8_t* q = row + 4 * x;
    triples[3 * x] = swapped ? q[2] : q[0];
    triples[3 * x + 1] = q[1];
    triples[3 * x + 2] = swapped ? q[0] : q[2];
  }
}

// Reads the file into the page, row by row.
int read_into_raster(PlotContext* ctx, std::FILE* f) {
  char header[kRawHeaderSize];
  if (std::fread(header, 1, sizeof header, f) != sizeof header) return 3;
  RawImageInfo info;
  if (const int parsed = qqrawparse(header, file_size(f), &info); parsed != 0) return parsed;
  DeviceRecord* r = ctx->device_record;
  if (!r || !r->raster_pixels) return 1;
  std::vector<std::uint8_t> row, triples;
  try {
    // Both sizes come from the file, but qqrawparse has already held the rows against the file's
    // length, so a short file cannot ask for huge buffers.
    row.resize(static_cast<std::size_t>(info.row_bytes));
    triples.resize(3 * static_cast<std::size_t>(info.width));
  } catch (const std::bad_alloc&) {
    return 2;
  }
  const bool rgba = r->raster_rgba != 0;
  const int rows = std::min(info.height, static_cast<int>(r->area_height));
  const int count = std::min(info.width, static_cast<int>(r->area_width));
  // The direct copies below store whole file rows and are used only when these are no wider than
  // the page. Wider rows go through qqrputrw, cut to count.
  const bool fits = info.width <= r->area_width;
  for (int y = 0; y < rows; ++y) {
    // The whole stored row is read, with any padding after its pixels, so that the next read
    // starts at the next row. When the file ends early, the rows already stored stay in the page.
    if (std::fread(row.data(), 1, row.size(), f) != row.size()) return 3;
    std::uint8_t* target = r->raster_pixels + static_cast<std::size_t>(y) * r->raster_row_bytes;
    if (info.bits == 8) {
      if (info.kind == 0)
        for (int x = 0; x < info.width; ++x) row[x] = screen_index(row[x], info.offset);
      if (!rgba && fits)
        std::memcpy(target, row.data(), static_cast<std::size_t>(info.width));
      else
        qqrputrw(ctx, row.data(), 0, y, count, 0);
    } else if (info.bits == 24) {
      if (rgba && fits) {
        for (int x = 0; x < info.width; ++x, target += 4) {
          target[0] = row[3 * x], target[1] = row[3 * x + 1], target[2] = row[3 * x + 2];
          // The file carries no alpha for 24-bit pixels, so the record's current value is used.
          target[3] = r->alpha_value;
        }
      } else {
        qqrputrw(ctx, row.data(), 0, y, count, 1);
      }
    } else {
      four_to_triples(info, row.data(), triples.data());
      qqrputrw(ctx, triples.data(), 0, y, count, 1);
    }
  }
  return 0;
}

// Reads the file into the current window, rows and columns cut to it. The
// window's pixels must be open for direct access (qqwsnap).
int read_into_window(PlotContext* ctx, std::FILE* f) {
  char header[kRawHeaderSize];
  if (std::fread(header, 1, sizeof header, f) != sizeof header) return 3;
  RawImageInfo info;
  if (const int parsed = qqrawparse(header, file_size(f), &info); parsed != 0) return parsed;
  const DeviceRecord* r = ctx->device_record;
  if (!r) return 1;
  std::vector<std::uint8_t> row, triples;
  try {
    row.resize(static_cast<std::size_t>(info.row_bytes));
    triples.resize(3 * static_cast<std::size_t>(info.width));
  } catch (const std::bad_alloc&) {
    return 2;
  }
  // Rows below the window are not read at all; columns beyond it are read with their row and then
  // left out by count.
  const int rows = std::min(info.height, static_cast<int>(r->area_height));
  const int count = std::min(info.width, static_cast<int>(r->area_width));
  for (int y = 0; y < rows; ++y) {
    if (std::fread(row.data(), 1, row.size(), f) != row.size()) return 3;
    if (info.bits == 8) {
      if (info.kind == 0)
        for (int x = 0; x < info.width; ++x) row[x] = screen_index(row[x], info.offset);
      qqwputrw(ctx, row.data(), 0, y, count, 0);
    } else if (info.bits == 24) {
      qqwputrw(ctx, row.data(), 0, y, count, 1);
    } else {
      four_to_triples(info, row.data(), triples.data());
      qqwputrw(ctx, triples.data(), 0, y, count, 1);
    }
  }
  return 0;
}

// The page as an export job of the whole window or raster.
bool page_job(PlotContext* ctx, ImageJob* job) {
  const DeviceRecord* r = ctx->device_record;
  // Without a record or with an empty page there is no job, and write_page reports status 1.
  if (!r || r->area_width < 1 || r->area_height < 1) return false;
  *job = ImageJob{};
  job->device = ctx->device_number;
  job->screen = dev::is_screen_not_file(ctx->device_number);
  job->width = r->area_width;
  job->height = r->area_height;
  job->image_format = ctx->image_format;
  job->colour_depth = ctx->colour_depth;
  job->table = ctx->colour_table;
  return true;
}

// The device rule of rimage and wimage: a screen or a raster device.
PlotContext* raw_routine(const char* routine) {
  PlotContext* ctx = qqgetctx(1, 3, routine);
  if (!ctx) return nullptr;
  const int n = ctx->device_number;
  // Other devices get warning 40 and a null context, on which rimage and wimage return before they
  // touch a file.
  if (!(n <= 100 || dev::is_raster(n))) {
    qqwarnc(ctx, 40);
    return nullptr;
  }
  return ctx;
}

}  // namespace

// The signature takes bytes 0 to 14, the system 15 to 19, and number i the five bytes from 20 + 6
// * i, set to the right. The blank fill supplies the separators and the tail; no terminating zero
// is written.
bool qqrawhead(char header[kRawHeaderSize], const char* system, const std::int32_t numbers[9]) {
  std::memset(header, ' ', kRawHeaderSize);
  std::memcpy(header, kSignature, 15);
  for (int i = 0; i < 5 && system[i]; ++i) header[15 + i] = system[i];
  for (int i = 0; i < 9; ++i) {
    // Both limits are five characters long. A longer number would start before its field and run
    // into the one in front.
    if (numbers[i] < -9999 || numbers[i] > 99999) return false;
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, numbers[i]).ptr;
    const auto len = static_cast<int>(end - digits);
    // For i = 1 and the number 853 the field starts at byte 26 and the digits at 28.
    std::memcpy(header + 20 + 6 * i + (5 - len), digits, static_cast<std::size_t>(len));
  }
  return true;
}

int qqrawparse(const char header[kRawHeaderSize], std::uint64_t size, RawImageInfo* info) {
  if (std::memcmp(header, kSignature, 14) != 0) return 3;
  long long n[9];
  const char* p = header + 20;
  const char* end = header + kRawHeaderSize;
  // Nine words separated by blanks or tabs.
  auto separator = [](char c) { return c == ' ' || c == '\t'; };
  // The numbers are found by their separators, not by the columns qqrawhead uses. The blanks are
  // skipped by hand because from_chars does not skip them, and a word such as 12x is refused.
  for (long long& v : n) {
    while (p < end && separator(*p)) ++p;
    const auto [next, ec] = std::from_chars(p, end, v);
    if (ec != std::errc() || next == p || (next < end && !separator(*next))) return 3;
    p = next;
  }
  // The words at 2, 5 and 6 must be readable numbers, but their values are not used.
  const long long width = n[0], height = n[1], row_bytes = n[3], bits = n[4], kind = n[7];
  // An image file of a depth that cannot be shown (16 bits, or below 8).
  if (bits == 16 || (bits >= 1 && bits < 8)) return 4;
  if (bits != 8 && bits != 24 && bits != 32) return 3;
  if (bits == 32 && (kind < 4 || kind > 7)) return 3;
  if (width < 1 || height < 1 || row_bytes < width * (bits / 8)) return 3;
  if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max() ||
      row_bytes > std::numeric_limits<int>::max())
    return 3;
  // Both factors fit in an int by now, so the product cannot overflow 64 bits.
  const auto rows = static_cast<std::uint64_t>(row_bytes) * static_cast<std::uint64_t>(height);
  // The first test keeps the unsigned subtraction from wrapping round. Bytes after the last row
  // are allowed.
  if (size < kRawHeaderSize || rows > size - kRawHeaderSize) return 3;
  info->width = static_cast<int>(width);
  info->height = static_cast<int>(height);
  info->bits = static_cast<int>(bits);
  info->row_bytes = static_cast<int>(row_bytes);
  info->kind = static_cast<int>(kind);
  // The clamp keeps the arithmetic of screen_index well within int, whatever number the file
  // holds.
  info->offset = static_cast<int>(std::clamp(n[8], -100000ll, 100000ll));
  return 0;
}

int qqrawencode(const PixelRows& rows, const char* system, ImageSink& sink) {
  const bool rgb = !rows.indexed();
  const long long row_bytes = rgb ? 3ll * rows.width : rows.width;
  // Five digits limit each number, and for RGB the row length is reached first: 33333 pixels make
  // 99999 bytes. After this check every number fits, which is why the result of qqrawhead is not
  // tested below.
  if (rows.width < 1 || rows.height < 1 || row_bytes > 99999 || rows.height > 99999) return 3;
  const int bits = rgb ? 24 : 8;
  // An RGB page of 10 by 4 gives 10, 4, 24, 30, 24, 32, 0, 5, 0.
  const std::int32_t numbers[9] = {rows.width, rows.height, bits, static_cast<std::int32_t>(row_bytes), bits, 32,
                                   0,          rgb ? 5 : 1, 0};
  char header[kRawHeaderSize];
  qqrawhead(header, system, numbers);
  std::vector<std::uint8_t> line;
  std::unique_ptr<ImageBytes> holder;
  try {
    line.resize(static_cast<std::size_t>(row_bytes));
    holder = std::make_unique<ImageBytes>(sink);
  } catch (const std::bad_alloc&) {
    return 2;
  }
  ImageBytes& out = *holder;
  out.put(header, sizeof header);
  for (int y = 0; y < rows.height; ++y) {
    // Only rows of four channels need repacking into triples; index rows and rows of three
    // channels go out as they are.
    if (rgb && rows.channels == 4) {
      qqrowrgb(rows, y, nullptr, line.data());
      out.put(line.data(), line.size());
    } else {
      out.put(rows.row(y), line.size());
    }
  }
  return out.flush() ? 0 : 1;
}

int qqrawwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job) {
  const bool screen = job.device <= 100;
  const DeviceRecord* r = ctx->device_record;
  // Windows are written as RGB. A raster follows the format its pixels really have, and the job's
  // image format decides only when there is no record.
  const bool rgb = screen || (r ? r->raster_rgba != 0 : job.image_format == 1);
  std::vector<std::uint8_t> pixels;
  PixelRows rows;
  if (!qqjobrows(ctx, job, rgb ? 1 : 0, pixels, &rows)) return 2;
  const char* source = !screen ? "VIRT " : qqdevclass(job.device) == DeviceClass::kOpenGL ? "GL   " : "WIN  ";
  const int status = qqrawencode(rows, source, sink);
  // Only the size limit is reported here; the other statuses are left to the caller.
  if (status == 3) qqwarn(ctx, 123, "Image too large for raw image file");
  return status;
}

namespace {

// The page of the device into the open file as a raw image: 0, 1 when
// there is no page or a write failed, else the writer's status.
int write_page(PlotContext* ctx, std::FILE* file) {
  ImageJob job;
  if (!page_job(ctx, &job)) return 1;
  ImageSink sink = ImageSink::to_file(file);
  const int status = qqrawwrt(ctx, sink, job);
  // A sink can have failed although the encoder returned 0, and that too counts as a failed write.
  return status == 0 && sink.failed() ? 1 : status;
}

}  // namespace

// Writing uses only file, which the caller opens and closes; reading uses only name and closes the
// file it opens itself.
int qqrimage(PlotContext* ctx, std::FILE* file, const char* name, int mode) {
  if (mode == 0) return write_page(ctx, file);
  std::FILE* f = platform::open_regular(name, "rb");
  if (!f) return 1;
  const int status = read_into_raster(ctx, f);
  std::fclose(f);
  return status;
}

int qqwimgio(PlotContext* ctx, std::FILE* file, const char* name, int mode) {
  if (mode == 0) return write_page(ctx, file);
  std::FILE* f = platform::open_regular(name, "rb");
  if (!f) return 1;
  const int status = read_into_window(ctx, f);
  std::fclose(f);
  return status;
}

// The page written to (mode 0) or read from (mode 1) a raw image file: a
// raster page directly; a window through a bitmap copy of it, made for the
// transfer and released after. Status 2: no copy could be made.
static int page_image_io(PlotContext* ctx, std::FILE* file, const char* name, int mode) {
  if (dev::is_raster(ctx->device_number)) return qqrimage(ctx, file, name, mode);
  int snap = 0;
  qqwsnap(ctx, 0, &snap);
  if (snap != 0) return 2;
  // The status is kept until the copy is released, so a failed transfer releases it as well.
  const int status = qqwimgio(ctx, file, name, mode);
  qqwsnap(ctx, 1, &snap);
  return status;
}

}  // namespace vk

using namespace vk;

extern "C" {

void rimage(const char* cfl) {
  PlotContext* ctx = raw_routine("rimage");
  if (!ctx) return;
  char name[257];
  qqstrcpy(name, cfl ? cfl : "", 256);
  int refused = 0;
  std::FILE* f = qqfcreate(ctx, name, sizeof name, "wb", &refused);
  if (!f) {
    qqwarnc(ctx, refused);
    return;
  }
  int status = page_image_io(ctx, f, name, 0);
  // Closing writes out what is still buffered, so a failure here means an incomplete file. An
  // earlier error keeps its own status.
  if (std::fclose(f) != 0 && status == 0) status = 1;
  // Status 3 gets no warning here because qqrawwrt has already given one.
  if (status == 1) qqwarnc(ctx, 36);
  if (status == 2) qqwarnc(ctx, 53);
}

void wimage(const char* cfl) {
  PlotContext* ctx = raw_routine("wimage");
  if (!ctx) return;
  char name[257];
  qqstrcpy(name, cfl ? cfl : "", 256);
  const int status = page_image_io(ctx, nullptr, name, 1);
  // Indexed by status: 1 gives warning 36, 2 gives 53, 3 gives 56 and 4 gives 40. Status 0 is
  // silent.
  static constexpr int kWarning[] = {0, 36, 53, 56, 40};
  if (status >= 1 && status <= 4) qqwarnc(ctx, kWarning[status]);
}

}  // extern "C"
