// cgm_read.cpp: reading a binary CGM file into a box of the plot. The
// reader takes polylines, line colours and the colour selection mode and
// skips every other element; it scales the drawing to the extent of its
// polylines, so the header's VDC extent is not needed.
//
// The whole file is checked in a first pass before anything is drawn: a
// file that ends inside an element or before END METAFILE draws nothing.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "core/context.h"
#include "pen/cgm_read.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "platform/platform.h"

namespace vk {

namespace {

// Larger files are refused: 64 million points is far beyond any plot.
constexpr std::uint64_t kMaxFile = 256ull << 20;

enum : int { kElement = 1, kEnd = 0 };

struct Element {
  int cls, id;
  const std::uint8_t* p;
  std::size_t n;

  int word(std::size_t i) const { return p[2 * i] << 8 | p[2 * i + 1]; }
};

// Walks the elements of a file image. A long-form parameter split into
// partitions is joined into one scratch buffer.
class Walker {
 public:
  Walker(const std::uint8_t* b, std::size_t n) : b_(b), size_(n) {}

  // kElement with the next element, kCgmTruncated at the end of the data.
  int next(Element* e) {
    if (size_ - pos_ < 2) return kCgmTruncated;
    const int head = u16();
    e->cls = head >> 12;
    e->id = (head >> 5) & 0x7F;
    std::size_t len = static_cast<std::size_t>(head & 0x1F);
    if (len != 31) {
      if (size_ - pos_ < len) return kCgmTruncated;
      e->p = b_ + pos_;
      e->n = len;
      skip(len);
      return kElement;
    }
    bool first = true;
    for (;;) {
      if (size_ - pos_ < 2) return kCgmTruncated;
      const int lw = u16();
      const bool more = (lw & 0x8000) != 0;
      len = static_cast<std::size_t>(lw & 0x7FFF);
      if (size_ - pos_ < len) return kCgmTruncated;
      if (first && !more) {
        e->p = b_ + pos_;
        e->n = len;
        skip(len);
        return kElement;
      }
      if (first) joined_.clear();
      first = false;
      joined_.insert(joined_.end(), b_ + pos_, b_ + pos_ + len);
      skip(len);
      if (!more) break;
    }
    e->p = joined_.data();
    e->n = joined_.size();
    return kElement;
  }

 private:
  int u16() {
    const int v = b_[pos_] << 8 | b_[pos_ + 1];
    pos_ += 2;
    return v;
  }
  // Parameters end on an even byte; a missing pad byte at the very end is
  // left to the next header read to notice.
  void skip(std::size_t len) {
    pos_ += len;
    if (len % 2 != 0 && pos_ < size_) ++pos_;
  }

  const std::uint8_t* b_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::vector<std::uint8_t> joined_;
};

bool is_end(const Element& e) { return e.cls == 0 && e.id == 2; }
bool is_colour_mode(const Element& e) { return e.cls == 2 && e.id == 2 && e.n >= 2; }
bool is_polyline(const Element& e) { return e.cls == 4 && e.id == 1; }
bool is_line_colour(const Element& e) { return e.cls == 5 && e.id == 4; }

// A coordinate of a point; indexed-colour files hold them shifted.
int coordinate(const Element& e, std::size_t i, bool indexed) {
  return static_cast<std::int16_t>(e.word(i)) + (indexed ? 32767 : 0);
}

// First pass: the extent of the polylines, and whether the file is whole.
int measure(const std::uint8_t* bytes, std::size_t n, long* X, long* Y) {
  Walker walk(bytes, n);
  Element e{};
  bool indexed = true;
  *X = *Y = 0;
  for (;;) {
    const int rc = walk.next(&e);
    if (rc != kElement) return rc;
    if (is_end(e)) return kCgmDone;
    if (is_colour_mode(e)) indexed = e.word(0) != 1;
    if (!is_polyline(e)) continue;
    for (std::size_t k = 0; k + 4 <= e.n; k += 4) {
      const long x = std::lround(coordinate(e, k / 2, indexed) / 2.0);
      const long y = std::lround(coordinate(e, k / 2 + 1, indexed) / 2.0);
      if (x > *X) *X = x + 1;
      if (y > *Y) *Y = y + 1;
    }
  }
}

void set_colour(PlotContext* ctx, const Element& e, bool indexed) {
  if (indexed) {
    if (e.n >= 1) qqdcolour(ctx, e.p[0]);
    return;
  }
  if (e.n < 3) return;
  const int r = e.p[0], g = e.p[1], b = e.p[2];
  if (r == 0 && g == 0 && b == 0)
    qqdcolour(ctx, ctx->foreground_colour);
  else if (r == 255 && g == 255 && b == 255)
    qqdcolour(ctx, ctx->background_colour);
  else
    qqdcolour(ctx, 0x01000000 | b << 16 | g << 8 | r);
}


}  // namespace

namespace {

int draw(PlotContext* ctx, const std::uint8_t* bytes, std::size_t n, int x, int y, int w, int h) {
  long X, Y;
  const int rc = measure(bytes, n, &X, &Y);
  if (rc != kCgmDone) return rc;
  double r;
  if (X > 0 && Y > 0)
    r = std::fmin(static_cast<double>(w) / X, static_cast<double>(h) / Y);
  else if (X > 0)
    r = static_cast<double>(w) / X;
  else if (Y > 0)
    r = static_cast<double>(h) / Y;
  else
    return kCgmDone;  // no positive coordinate: nothing to draw
  const double B = y + r * Y;

  Walker walk(bytes, n);
  Element e{};
  bool indexed = true;
  while (walk.next(&e) == kElement && !is_end(e)) {
    if (is_colour_mode(e)) {
      indexed = e.word(0) != 1;
    } else if (is_polyline(e)) {
      int pen = 3;
      for (std::size_t k = 0; k + 4 <= e.n; k += 4, pen = 2) {
        const double px = coordinate(e, k / 2, indexed) / 2.0, py = coordinate(e, k / 2 + 1, indexed) / 2.0;
        qqdline(ctx, static_cast<float>(x + px * r), static_cast<float>(B - py * r), pen);
      }
    } else if (is_line_colour(e) && ctx->include_colours != 1) {
      set_colour(ctx, e, indexed);
    }
  }
  return kCgmDone;
}

}  // namespace

int qqcgmmem(PlotContext* ctx, const std::uint8_t* bytes, std::size_t n, int x, int y, int w, int h) {
  try {
    return draw(ctx, bytes, n, x, y, w, h);
  } catch (const std::bad_alloc&) {
    return kCgmNoMemory;
  }
}

int qqcgmrd(PlotContext* ctx, const char* name, int x, int y, int w, int h) {
  std::uint64_t size = 0;
  const int fd = platform::open_regular_fd(name, &size);
  if (fd < 0) return kCgmCannotOpen;
  if (size > kMaxFile) {
    ::close(fd);
    return kCgmDamaged;
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    ::close(fd);
    return kCgmNoMemory;
  }
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t k = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (k <= 0) break;
    got += static_cast<std::size_t>(k);
  }
  ::close(fd);
  return qqcgmmem(ctx, bytes.data(), got, x, y, w, h);
}

}  // namespace vk
