// psraster.cpp: the PostScript raster file.
#include "raster/psraster.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "core/context.h"

namespace vk {
namespace {

// Turns plot units into PostScript points: the default paper width of 3900 units comes to about
// 552.8 points.
constexpr double kPointsPerUnit = 0.1417322835;
constexpr double kLandscapeShift = 0.14173229;
constexpr double kVersion = 10.3;

// Numbers are written with to_chars: the C locale's decimal point always.
class Line {
 public:
  // Text beyond the 160 characters of the buffer is cut off without a sign, so long output has to
  // be split over several put calls.
  Line& text(const char* s) {
    while (*s && at_ < end()) *at_++ = *s++;
    return *this;
  }
  Line& integer(long long v) {
    at_ = std::to_chars(at_, end(), v).ptr;
    return *this;
  }
  Line& fixed(double v, int decimals) {
    at_ = std::to_chars(at_, end(), v, std::chars_format::fixed, decimals).ptr;
    return *this;
  }
  // Hands the text over and empties the buffer, so one Line serves for the whole header.
  void put(ImageBytes& out) {
    out.put(buffer_, static_cast<std::size_t>(at_ - buffer_));
    at_ = buffer_;
  }

 private:
  char* end() { return buffer_ + sizeof buffer_; }
  char buffer_[160];
  char* at_ = buffer_;
};

}  // namespace

int qqpsrencode(const PixelRows& rows, const PsRasterOptions& options, ImageSink& sink) {
  const int w = rows.width, h = rows.height;
  if (w < 1 || h < 1) return -1;
  std::vector<std::uint8_t> triples;
  std::unique_ptr<ImageBytes> holder;
  try {
    triples.resize(3 * static_cast<std::size_t>(w));
    holder = std::make_unique<ImageBytes>(sink);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  ImageBytes& out = *holder;
  const double c = kPointsPerUnit;
  const double mx = options.margin_x, my = options.margin_y;
  const double pw = options.paper_width, ph = options.paper_height;
  // A square image counts as upright.
  const bool landscape = w > h;
  Line line;
  line.text("%!PS-Adobe-2.0\n").put(out);
  // The corners are truncated to whole points, and the upper pair gets 1 added first so that the
  // box does not cut the page. The default options give 21 28 575 823.
  line.text("%%BoundingBox: ")
      .integer(static_cast<long long>(mx * c))
      .text(" ")
      .integer(static_cast<long long>(my * c))
      .text(" ")
      .integer(static_cast<long long>((pw + mx) * c + 1))
      .text(" ")
      .integer(static_cast<long long>((ph + my) * c + 1))
      .text("\n")
      .put(out);
  line.text("%%Creator: VELKOR  ").fixed(kVersion, 1).text("\n").put(out);
  line.fixed(mx * c, 3).text(" ").fixed(my * c, 3).text(" translate \n").put(out);
  line.text("/DeviceRGB setcolorspace\n").put(out);
  // Turning by 90 degrees swings the image to the left of the origin, so the origin first moves
  // right by the paper width. The translation must therefore precede the rotation.
  line.text("gsave\n").fixed(landscape ? pw * kLandscapeShift : 0.0, 3).text(" 0 translate \n").put(out);
  if (landscape) line.text("90 rotate\n").put(out);
  // One factor for both directions keeps the proportions. Once turned, the image width runs along
  // the paper height: 800 x 600 on the default paper gives min(5600 / 800, 3900 / 600) = 6.5.
  const double s = landscape ? std::min(ph / w, pw / h) : std::min(pw / w, ph / h);
  line.fixed(w * s * c, 3).text(" ").fixed(h * s * c, 3).text(" scale \n").put(out);
  line.text("<<\n/ImageType 1\n/Width ").integer(w).text("\n/Height ").integer(h).text("\n").put(out);
  line.text("/BitsPerComponent 8\n/Decode [0 1 0 1 0 1]\n").put(out);
  // Maps the unit square to the pixels with the y axis reversed, because the rows are sent from
  // the top down.
  line.text("/ImageMatrix [").integer(w).text(" 0 0 ").integer(-h).text(" 0 ").integer(h).text("] \n").put(out);
  line.text("/DataSource currentfile /ASCIIHexDecode filter\n>> image\n").put(out);

  // Two hexadecimal digits a byte, 80 characters a line.
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Carried across rows, so line breaks fall after 80 digits wherever an image row ends.
  int column = 0;
  for (int y = 0; y < h; ++y) {
    qqrowrgb(rows, y, options.table, triples.data());
    // Room for the worst case: two digits a byte, a break for every 40 bytes, and two spare
    // because the column carried over can cost one break more. The unused rest is given back after
    // the row.
    char* text = reinterpret_cast<char*>(out.reserve(triples.size() * 2 + triples.size() / 40 + 2));
    char* p = text;
    for (std::uint8_t b : triples) {
      if (column == 80) {
        *p++ = '\n';
        column = 0;
      }
      *p++ = kHex[b >> 4];
      *p++ = kHex[b & 15];
      column += 2;
    }
    out.unreserve(static_cast<std::size_t>((text + triples.size() * 2 + triples.size() / 40 + 2) - p));
  }
  // The > ends the hexadecimal data for the filter; grestore pairs with the gsave of the header.
  out.text("\n> grestore showpage\n");
  return out.flush() ? 0 : -1;
}

int qqpsrwrt(PlotContext* ctx, ImageSink& sink, const ImageJob& job) {
  std::vector<std::uint8_t> pixels;
  PixelRows rows;
  if (!qqjobrows(ctx, job, 1, pixels, &rows)) return -2;
  PsRasterOptions options;
  options.table = job.table;
  // The options hold doubled values, hence the factor 2; whatever the context has not set keeps
  // its default.
  if (ctx->hw_origin_set) {
    options.margin_x = 2.0 * ctx->hw_origin[0];
    options.margin_y = 2.0 * ctx->hw_origin[1];
  }
  if (ctx->hw_page_set) {
    options.paper_width = 2.0 * ctx->hw_page[0];
    options.paper_height = 2.0 * ctx->hw_page[1];
  }
  return qqpsrencode(rows, options, sink);
}

}  // namespace vk
