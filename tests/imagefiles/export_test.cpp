// The image writers behind expimg and velfin on a memory raster, the
// smaller formats' layouts, and raw image files written and read back.
#include <gtest/gtest.h>

#include <cstring>

#include "core/context.h"
#include "device/records.h"
#include "raster/device_record.h"
#include "imagefiles_support.h"
#include "raster/bmp.h"
#include "raster/colour.h"
#include "raster/gif.h"
#include "raster/raster.h"
#include "device/rawimage.h"
#include "support/fresh_context.h"
#include "velorc.h"

namespace vk::test {
namespace {

// Draws a small known page into a memory raster, has a writer or reader run on it, and checks the
// result against the file's bytes, an outside decoder or the raster itself. Tests call open first,
// since it sets the context and device record that the other helpers use; page_rgb then reads the
// pixels back as the reference. Tests that need several pages call drop_context before each
// further open. Printed output is captured as well: an empty string means no warning, and refusals
// are recognised by their warning number or text.
class Export : public FreshContext {
 protected:
  // Both pointers belong to the page opened last, and open sets them again after a drop_context.
  PlotContext* ctx = nullptr;
  DeviceRecord* rec = nullptr;

  // A raster page of w x h pixels (RGB or index) on device 604 with the
  // rainbow table and a few shapes in table and explicit colours.
  void open(int w, int h, bool rgb) {
    ctx = qqgetctx(0, 3, "test");
    ctx->level = 1;
    ctx->device_number = 604;
    ctx->image_format = rgb ? 1 : 0;
    ctx->colour_depth = rgb ? 24 : 8;
    qqvltload(kRain, false, ctx->colour_table);
    ctx->table_id = kRain;
    // A failed ASSERT here leaves open, not the test that called it, and rec is then not set for
    // the new page.
    ASSERT_NE(qqwalloc(ctx), nullptr);
    ASSERT_EQ(qqrinit(ctx, 2969, 2099, &w, &h, true, 0, rgb ? 1 : 0), 0);
    rec = ctx->device_record;
    qqrrfill(ctx, 1, 1, w / 2, h / 2, 50);
    qqrrfill(ctx, w / 3, h / 3, w - 2, h - 1, explicit_colour(250, 20, 130));
    // Drawn last so that the bottom row holds index x % 256 whatever the rectangles left there;
    // BmpHeaderSizes relies on it.
    for (int x = 0; x < w; ++x) qqrpoint(ctx, x, h - 1, x % 256);
  }

  // The page's pixels as the raster gives them, triples from the top.
  Bytes page_rgb() {
    // The cast comes first so that the whole product is computed in size_t rather than int.
    Bytes out(static_cast<std::size_t>(rec->area_width) * rec->area_height * 3);
    qqrget(ctx, out.data(), 0, 0, rec->area_width, rec->area_height, 1);
    return out;
  }

  std::string warnings_of(void (*fn)(const char*), const std::string& path) {
    return stdout_of([&] { fn(path.c_str()); });
  }
};

// Checks each writer by having PIL decode its file and comparing all pixels with the raster. The
// width of 45 makes both BMP cases need row padding: 45 index bytes grow to 48, and 135 RGB bytes
// to 136.
TEST_F(Export, EveryFormatDecodesToThePage) {
  struct Case {
    const char* keyword;
    const char* file;
    bool rgb;
  };
  const Case cases[] = {{"BMP", "page.bmp", false}, {"BMP", "rgb.bmp", true},  {"PPM", "page.ppm", false},
                        {"GIF", "page.gif", false}, {"TIFF", "page.tif", false}, {"TIFF", "rgb.tif", true}};
  REQUIRE_PIL();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    drop_context();
    open(45, 29, c.rgb);
    const std::string path = scratch_dir() + c.file;
    // Without this, a file left by an earlier run could be decoded in place of the one written
    // now.
    std::remove(path.c_str());
    EXPECT_EQ(stdout_of([&] { expimg(path.c_str(), c.keyword); }), "");
    int w, h;
    Bytes rgb;
    ASSERT_TRUE(pil_rgb(path, &w, &h, &rgb));
    EXPECT_EQ(w, 45);
    EXPECT_EQ(h, 29);
    EXPECT_EQ(rgb, page_rgb());
  }
  // An RGB page of many colours as GIF: quantised, still 45 x 29.
  drop_context();
  open(45, 29, true);
  // Red and green alone differ for every pixel, so the page has 45 x 29 = 1305 colours, far more
  // than the 256 a GIF palette holds.
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 45; ++x) qqrpoint(ctx, x, y, explicit_colour(x * 5, y * 8, (x * y) % 256));
  const std::string path = scratch_dir() + "rgb.gif";
  rgif(path.c_str());
  int w = 0, h = 0;
  Bytes rgb;
  ASSERT_TRUE(pil_rgb(path, &w, &h, &rgb));
  // Only the size is compared, because quantising has to change some of the colours.
  EXPECT_EQ(w * h, 45 * 29);
}

// Pins the BMP layout down to the byte. An index page has 14 + 40 header bytes and a palette of
// 256 x 4, so its pixels start at 1078; an RGB page has no palette and starts at 54. Rows are
// padded to a multiple of four: 10 bytes become 12 and 30 become 32, giving 1078 + 120 = 1198 and
// 54 + 320 = 374 bytes.
TEST_F(Export, BmpHeaderSizes) {
  struct Case {
    bool rgb;
    std::uint32_t file_size, offset, row;
  };
  for (const Case& c : {Case{false, 1198, 1078, 12}, Case{true, 374, 54, 32}}) {
    SCOPED_TRACE(c.rgb);
    drop_context();
    open(10, 10, c.rgb);
    ctx->bmp_resolution = 3937;
    const std::string path = scratch_dir() + (c.rgb ? "ten_rgb.bmp" : "ten.bmp");
    std::remove(path.c_str());
    rbmp(path.c_str());
    const Bytes bmp = read_file(path);
    ASSERT_EQ(bmp.size(), c.file_size);
    EXPECT_EQ(le32(bmp, 2), c.file_size);
    EXPECT_EQ(le32(bmp, 10), c.offset);
    EXPECT_EQ(le32(bmp, 14), 40u);
    EXPECT_EQ(le16(bmp, 28), c.rgb ? 24u : 8u);
    EXPECT_EQ(le32(bmp, 34), c.row * 10);
    // The resolution set in the context must come out unchanged as the horizontal pixels per
    // metre.
    EXPECT_EQ(le32(bmp, 38), 3937u);
    EXPECT_EQ(le32(bmp, 46), c.rgb ? 0u : 256u);
    // The first stored row is the bottom row of the page.
    const Bytes page = page_rgb();
    // Row 9, the last of ten, at 10 x 3 = 30 bytes a row in the page's triples.
    const std::size_t bottom = 9 * 30;
    if (c.rgb) {
      // BMP stores blue, green, red, so the page's triple is compared in reverse.
      EXPECT_EQ((Bytes{bmp[54], bmp[55], bmp[56]}), (Bytes{page[bottom + 2], page[bottom + 1], page[bottom]}));
    } else {
      EXPECT_EQ(bmp[1078 + 3], 3);  // index 3 was set at x = 3 of the last row
    }
  }
}

TEST_F(Export, PpmHeader) {
  open(7, 3, false);
  const std::string path = scratch_dir() + "small.ppm";
  std::remove(path.c_str());
  rppm(path.c_str());
  const Bytes ppm = read_file(path);
  const std::string head = "P6\n7 3\n255\n";
  // 7 x 3 pixels of three bytes make 63, with no padding between rows.
  ASSERT_EQ(ppm.size(), head.size() + 63);
  EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + head.size()), head);
  EXPECT_EQ(Bytes(ppm.begin() + head.size(), ppm.end()), page_rgb());
  if (installed("pnmfile")) {
    const CommandResult info = run_command("pnmfile " + quoted(path));
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.output.find("7 by 3"), std::string::npos) << info.output;
  }
}

// The PostScript raster: its header lines, and Ghostscript's rendering at
// 72 dpi sampled at the centre of every image pixel.
TEST_F(Export, PostScriptRasterRendersThePixels) {
  struct Case {
    int w, h;
  };
  // One upright and one wide image, so that both the plain and the rotated placement are covered.
  for (const Case& c : {Case{4, 6}, Case{6, 4}}) {
    SCOPED_TRACE(c.w);
    drop_context();
    open(c.w, c.h, true);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) qqrpoint(ctx, x, y, explicit_colour(40 * x, 60 * y, 255 - 30 * (x + y)));
    const std::string path = scratch_dir() + "page" + std::to_string(c.w) + ".ps";
    std::remove(path.c_str());
    expimg(path.c_str(), "PS");
    const Bytes ps = read_file(path);
    const std::string text(ps.begin(), ps.end());
    // rfind with position 0 matches only at the start of the text, so this is a prefix test.
    EXPECT_EQ(text.rfind("%!PS-Adobe-2.0\n%%BoundingBox: 21 28 575 823\n%%Creator: VELKOR  10.3\n", 0), 0u) << text;
    EXPECT_NE(text.find("/Width " + std::to_string(c.w) + "\n/Height " + std::to_string(c.h)), std::string::npos);
    EXPECT_EQ(text.find("90 rotate") != std::string::npos, c.w > c.h);
    // The header checks above still count where Ghostscript is not installed.
    if (!installed("gs")) continue;
    const std::string out = path + ".ppm";
    // At 72 dpi one output pixel is one point, so page positions in points serve directly as pixel
    // positions.
    const CommandResult gs = run_command("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=ppmraw -r72 -g595x842 -sOutputFile=" +
                                             quoted(out) + " " + quoted(path),
                                         Stderr::merged);
    ASSERT_EQ(gs.status, 0) << gs.output;
    const Bytes rendered = read_file(out);
    // The pixels are the last 595 x 842 x 3 bytes, so counting from the end avoids parsing the PPM
    // header.
    const std::size_t start = rendered.size() - 595 * 842 * 3;
    const Bytes page = page_rgb();
    // Points per image pixel: min(paper / image) x 0.1417322835.
    const double c_ = 0.1417322835;
    const bool landscape = c.w > c.h;
    // The image is scaled to fit 3900 x 5600 with its longer side along the longer one. For 4 x 6
    // this is min(975, 933.3) = 933.3, which makes a step of about 132.3 points; 6 x 4 gives the
    // same.
    const double s = landscape ? std::min(5600.0 / c.w, 3900.0 / c.h) : std::min(3900.0 / c.w, 5600.0 / c.h);
    const double step = s * c_;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        double px, py;  // page position in points from the lower left
        if (landscape) {
          // In the rotated page image rows advance from left to right and image columns from
          // bottom to top, so y sets px and x sets py.
          px = 150 * c_ + 3900 * 0.14173229 - (c.h - y - 0.5) * step;
          py = 200 * c_ + (x + 0.5) * step;
        } else {
          px = 150 * c_ + (x + 0.5) * step;
          py = 200 * c_ + (c.h - y - 0.5) * step;
        }
        // Points count upwards from the bottom and the rendered rows downwards from the top, hence
        // 842 - py. For the 4 x 6 image, pixel (0,0) has px 87.4 and py 755.9, which is column 87
        // of row 86.
        const std::size_t at = start + (static_cast<std::size_t>(842 - py) * 595 + static_cast<std::size_t>(px)) * 3;
        const std::size_t want = (static_cast<std::size_t>(y) * c.w + x) * 3;
        ASSERT_EQ((Bytes{rendered[at], rendered[at + 1], rendered[at + 2]}),
                  (Bytes{page[want], page[want + 1], page[want + 2]}))
            << x << "," << y;
      }
  }
}

TEST_F(Export, GifTooLargeIsRefusedWithAWarning) {
  open(10, 10, false);
  ImageJob job{};
  job.device = 607;
  // GIF stores its sides in 16 bits, so anything above 65535 cannot be written.
  job.width = 70000;
  job.height = 10;
  job.table = ctx->colour_table;
  ImageSink sink = ImageSink::to_memory(nullptr, 0);
  int status = 0;
  const std::string out = stdout_of([&] { status = qqgifwrt(ctx, sink, job); });
  EXPECT_EQ(status, kGifTooLarge);
  EXPECT_NE(out.find("Image too large for GIF"), std::string::npos) << out;
  // The refusal has to come before the first byte goes to the sink.
  EXPECT_EQ(sink.position(), 0u);
}

// ---------------------------------------------------------------------------
// Raw image files

std::string raw_header(const char* system, std::initializer_list<long long> numbers) {
  // Builds the 80-byte text header. The fixed text and the padded system name take 15 + 5 = 20
  // characters, and each number takes 6 (five digits and a blank), so nine numbers end at 74 and
  // blanks fill the rest. The buffer has one byte more for the terminating null.
  char text[81];
  std::snprintf(text, sizeof text, "!Bitmap VELKOR %-5s", system);
  std::string h = text;
  for (long long n : numbers) {
    std::snprintf(text, sizeof text, "%5lld ", n);
    h += text;
  }
  h.resize(80, ' ');
  return h;
}

TEST_F(Export, RawImageHeaderOfAnRgbPage) {
  open(853, 603, true);
  const std::string path = scratch_dir() + "page.img";
  std::remove(path.c_str());
  EXPECT_EQ(stdout_of([&] { rimage(path.c_str()); }), "");
  const Bytes img = read_file(path);
  ASSERT_EQ(img.size(), 80u + 853 * 603 * 3);
  // The fourth number is the row length in bytes, 853 x 3 = 2559, so rows follow each other
  // without padding.
  EXPECT_EQ(std::string(img.begin(), img.begin() + 80), raw_header("VIRT", {853, 603, 24, 2559, 24, 32, 0, 5, 0}));
  EXPECT_EQ(Bytes(img.begin() + 80, img.end()), page_rgb());
}

TEST_F(Export, RawImageRoundTripAndSmallerImage) {
  for (bool rgb : {false, true}) {
    SCOPED_TRACE(rgb);
    drop_context();
    open(30, 20, rgb);
    const Bytes before = page_rgb();
    const std::string path = scratch_dir() + (rgb ? "rgb.img" : "index.img");
    std::remove(path.c_str());
    rimage(path.c_str());
    // The page is erased first, so that equality below can only come from wimage restoring it.
    qqrerase(ctx);
    EXPECT_EQ(stdout_of([&] { wimage(path.c_str()); }), "");
    EXPECT_EQ(page_rgb(), before);
  }
  // A 3 x 2 image of triples fills the upper-left corner only.
  drop_context();
  open(8, 5, true);
  const Bytes before = page_rgb();
  std::string small = raw_header("X11", {3, 2, 24, 9, 24, 32, 0, 5, 0});
  // Two rows of 9 bytes with the values 100 to 117, each different, so a misplaced byte shows up.
  for (int i = 0; i < 18; ++i) small += static_cast<char>(100 + i);
  const std::string path = write_file("small.img", Bytes(small.begin(), small.end()));
  wimage(path.c_str());
  const Bytes after = page_rgb();
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 8; ++x)
      for (int k = 0; k < 3; ++k) {
        const std::size_t at = (y * 8 + x) * 3 + k;
        // Inside the image the value follows from the 3-wide source: pixel (1,1) starts at 100 +
        // (3 + 1) x 3 = 112. Elsewhere the old page must remain.
        const int expect = x < 3 && y < 2 ? 100 + (y * 3 + x) * 3 + k : before[at];
        ASSERT_EQ(after[at], expect) << x << "," << y;
      }
}

TEST_F(Export, RawImageKindsOfOtherSystems) {
  open(4, 1, true);
  struct Case {
    const char* name;
    std::string file;
    Bytes expect;  // red, green, blue of the first two pixels
  };
  std::string kind0 = raw_header("WIN", {2, 1, 8, 2, 8, 32, 0, 0, 10});
  kind0 += std::string("\x0a\x0c", 2);  // offset 10: index 0, then 2 (12 - 10) - 1 = 3
  // An index image is shown through the context's colour table, so the expected triples are taken
  // from there, with red in bits 16 to 23.
  const std::uint32_t e0 = ctx->colour_table[0], e3 = ctx->colour_table[3];
  const auto t = [](std::uint32_t e) { return Bytes{std::uint8_t(e >> 16), std::uint8_t(e >> 8), std::uint8_t(e)}; };
  Bytes kind0_expect = t(e0);
  for (auto b : t(e3)) kind0_expect.push_back(b);
  // The eighth number is the kind, which sets the byte order: kind 4 is turned round, kind 6 is
  // taken as it stands, and both skip the fourth byte. The strings are built with an explicit
  // length because they contain null bytes, where a plain literal would end.
  const Case cases[] = {
      {"kind 0", kind0, kind0_expect},
      {"32-bit BGRx", raw_header("WIN", {2, 1, 32, 8, 32, 32, 0, 4, 0}) + std::string("\x01\x02\x03\x00\x04\x05\x06\x00", 8),
       {3, 2, 1, 6, 5, 4}},
      {"32-bit RGBx", raw_header("GL", {2, 1, 32, 8, 32, 32, 0, 6, 0}) + std::string("\x01\x02\x03\x00\x04\x05\x06\x00", 8),
       {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write_file("kind.img", Bytes(c.file.begin(), c.file.end()));
    EXPECT_EQ(stdout_of([&] { wimage(path.c_str()); }), "");
    const Bytes page = page_rgb();
    EXPECT_EQ(Bytes(page.begin(), page.begin() + 6), c.expect);
  }
}

// Hostile and damaged files: each gives warning 56 and leaves the page.
TEST_F(Export, RawImageReaderRefusesBadHeaders) {
  open(16, 8, true);
  const Bytes before = page_rgb();
  // 512 bytes, plenty for the 4 x 2 cases, so those are refused for their header and not for lack
  // of data.
  const std::string pixels(16 * 8 * 4, '\x7f');
  struct Case {
    const char* name;
    std::string file;
  };
  // Each file breaks one rule. Examples: 8 pixels of 24 bits need 24 bytes but the row claims 12;
  // 99 rows of 48 bytes need 4752 of the 512 present; 99999 rows of 99999 bytes come to about
  // 10^10, more than 32 bits hold.
  const Case cases[] = {
      {"not an image", std::string("hello world, this is not an image file at all") + std::string(80, 'x')},
      {"short header", std::string("!Bitmap VELKOR VIRT     4     4")},
      {"negative width", raw_header("VIRT", {-4, 2, 24, 12, 24, 32, 0, 5, 0}) + pixels},
      {"negative height", raw_header("VIRT", {4, -2, 24, 12, 24, 32, 0, 5, 0}) + pixels},
      {"row shorter than its pixels", raw_header("VIRT", {8, 2, 24, 12, 24, 32, 0, 5, 0}) + pixels},
      {"rows beyond the file", raw_header("VIRT", {16, 99, 24, 48, 24, 32, 0, 5, 0}) + pixels},
      {"huge sizes", raw_header("VIRT", {99999, 99999, 24, 99999, 24, 32, 0, 5, 0}) + pixels},
      {"32 bits of kind 1", raw_header("VIRT", {4, 2, 32, 16, 32, 32, 0, 1, 0}) + pixels},
      {"letters for numbers", std::string("!Bitmap VELKOR VIRT     4    2x   24    12") + std::string(40, ' ') + pixels},
      {"eight numbers", raw_header("VIRT", {4, 2, 24, 12, 24, 32, 0, 5}) + pixels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write_file("bad.img", Bytes(c.file.begin(), c.file.end()));
    const std::string out = stdout_of([&] { wimage(path.c_str()); });
    EXPECT_NE(out.find("Warning 56"), std::string::npos) << out;
    // A refused file must not have drawn anything, not even its first rows.
    EXPECT_EQ(page_rgb(), before);
  }
  // A depth that cannot be shown is the device's limit: warning 40.
  for (const int depth : {16, 4}) {
    // Four pixels fit in the 8-byte row at either depth, so the depth is the only thing left to
    // object to.
    const std::string file = raw_header("VIRT", {4, 2, depth, 8, depth, 32, 0, 5, 0}) + pixels;
    const std::string path = write_file("deep.img", Bytes(file.begin(), file.end()));
    const std::string said = stdout_of([&] { wimage(path.c_str()); });
    EXPECT_NE(said.find("Warning 40"), std::string::npos) << depth << ": " << said;
    EXPECT_EQ(page_rgb(), before);
  }
  const std::string out = stdout_of([&] { wimage((scratch_dir() + "missing.img").c_str()); });
  EXPECT_NE(out.find("Warning 36"), std::string::npos) << out;
  // Changed last, because the checks above need the raster device. With number 501 rimage has to
  // refuse the page with the same warning 40.
  ctx->device_number = 501;
  EXPECT_NE(stdout_of([&] { rimage((scratch_dir() + "ps.img").c_str()); }).find("Warning 40"), std::string::npos);
}

// Random damage to a valid file's header and length: the reader either
// takes the file or refuses it with warning 56 (40 for a depth it cannot
// show), never reading out of bounds (the sanitizers watch the reads).
TEST_F(Export, RawImageReaderSurvivesDamagedFiles) {
  open(12, 9, true);
  std::string valid = raw_header("VIRT", {10, 6, 24, 30, 24, 32, 0, 5, 0}) + std::string(180, '\x55');
  // The fixed seed repeats the same damage in each run, so a failing round can be reproduced.
  std::mt19937 gen(2024);
  // Digits, a minus sign, blanks and a letter give wrong, negative, merged, split and unreadable
  // numbers; the index below leaves out the terminating null.
  const char pieces[] = "0123456789- x";
  for (int round = 0; round < 400; ++round) {
    std::string file = valid;
    const int changes = 1 + static_cast<int>(gen() % 4);
    // Bytes 20 to 79 hold the numbers and their padding, so the signature and system name stay
    // intact and the damage gets as far as the number parsing.
    for (int k = 0; k < changes; ++k) file[20 + gen() % 60] = pieces[gen() % (sizeof pieces - 1)];
    // About a third of the files are cut to between 0 and 259 of their 260 bytes, which can end
    // inside the header or the pixels.
    if (gen() % 3 == 0) file.resize(gen() % file.size());
    const std::string path = write_file("fuzz.img", Bytes(file.begin(), file.end()));
    const std::string out = stdout_of([&] { wimage(path.c_str()); });
    // The page is not compared here, since a damaged header may still describe a valid image.
    ASSERT_TRUE(out.empty() || out.find("Warning 56") != std::string::npos || out.find("Warning 40") != std::string::npos)
        << out;
  }
}

}  // namespace
}  // namespace vk::test
