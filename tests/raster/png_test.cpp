// PNG files of the raster, checked by readers we did not write: pngcheck
// for the structure and Python's PIL for the pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device/image_out.h"
#include "raster_support.h"
#include "support/run_command.h"
#include "velorc.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using test::stdout_of;

// Draws a page into the memory raster, describes it as an ImageJob, writes it as PNG and compares
// the decoded file with the pixels qqrget reads from the raster. The usual order is draw_page,
// page_job, write, check_structure, decoded. The job is filled from the context when page_job
// runs, so context settings must be made before it, while later changes go into the job itself.
// Further tests cover output to a buffer, the export routines and byte swapping.
constexpr const char* kPython = "/usr/bin/python3";

using test::quoted;
using test::run_command;

// Presence is judged by exit status 0 alone, so the probe command must be one that succeeds when
// the tool is installed.
bool have(const std::string& command) { return run_command(command + " >/dev/null 2>&1").status == 0; }

// A file that can't be opened gives an empty vector, so check the size before indexing.
std::vector<std::uint8_t> bytes_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Png : public test::RasterTest {
 protected:
  fs::path dir;
  void SetUp() override {
    RasterTest::SetUp();
    // The process id keeps test processes running at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("velkor_png_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    RasterTest::TearDown();
  }

  // A small page with lines, a fill, an anti-aliased segment and colours.
  void draw_page(int w, int h, bool rgb) {
    open(w, h, rgb);
    // The table is loaded into the context first and then handed to the raster; the palette test
    // expects the file to carry the context's copy.
    qqvltload(kRain, false, ctx->colour_table);
    ctx->table_id = kRain;
    qqrvlt(ctx, kRain, ctx->colour_table);
    rec->antialias = 1;
    qqrcolour(ctx, 80);
    int x[3] = {1, w - 2, w / 2}, y[3] = {1, h / 2, h - 1};
    qqrpline(*rec, x, y, 3);
    // On the 9 by 9 page the corner (12,9) lies outside the raster, so the fill there also has to
    // be clipped.
    const float fx[4] = {2, 9, 12, 3}, fy[4] = {3, 2, 9, 8};
    int overflow;
    qqrcolour(ctx, explicit_colour(250, 20, 130));
    qqrfill(ctx, fx, fy, 4, &overflow);
    qqrsymb(ctx, 21, w - 5, 4, 6);
  }

  fs::path write(const char* name, const ImageJob& job) {
    const fs::path p = dir / name;
    std::FILE* f = std::fopen(p.c_str(), "wb");
    ImageSink sink = ImageSink::to_file(f);
    EXPECT_EQ(qqpngwrt(ctx, sink, job), 0);
    // Closing flushes the buffered bytes, which the readers need before they open the path.
    std::fclose(f);
    return p;
  }

  ImageJob page_job() {
    ImageJob job{};
    EXPECT_TRUE(qqimgjob(ctx, &job));
    return job;
  }

  // pngcheck -v must accept the file.
  void check_structure(const fs::path& p) {
    // A missing tool fails the test instead of skipping it. ASSERT leaves only this helper, so the
    // calling test carries on.
    ASSERT_TRUE(have("pngcheck -h")) << "pngcheck is not installed";
    const std::string out = test::output_of("pngcheck -v " + quoted(p));
    EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
  }

  // Mode, size and pixels of the file as PIL decodes them: indices for
  // palette images, red-green-blue triples otherwise, in hex.
  std::string decoded(const fs::path& p) {
    // The output has four lines: mode and size, pixels, palette, transparency. For an RGB image
    // the palette line is empty but still printed, hence the double newline in the expected text.
    const std::string script =
        "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
        "print(im.mode, im.size[0], im.size[1]); print(im.tobytes().hex()); "
        "print(bytes(im.getpalette()[:768]).hex() if im.mode == 'P' else ''); "
        "print(im.info.get('transparency'))";
    return run_command(std::string(kPython) + " -c " + quoted(script) + " " + quoted(p)).text();
  }

  // Two lower-case digits per byte, as Python's bytes.hex() prints them: 10 becomes "0a".
  static std::string hex(const std::uint8_t* p, std::size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += d[p[i] >> 4], s += d[p[i] & 15];
    return s;
  }
};

TEST_F(Png, IndexedPageDecodesToTheRasterAndTable) {
  draw_page(37, 13, false);
  const ImageJob job = page_job();
  const fs::path p = write("index.png", job);
  check_structure(p);
  const auto file = bytes_of(p);
  // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes. The colour type is at 25:
  // signature 8, length and type 8, width and height 8, bit depth 1.
  ASSERT_GT(file.size(), 33u);
  EXPECT_EQ(file[25], 3);  // colour type: indexed
  ASSERT_TRUE(have(std::string(kPython) + " -c 'import PIL'")) << "python3-pil is not installed";
  std::vector<std::uint8_t> pixels(37 * 13);
  // A last argument of 0 asks for one index byte per pixel; 1 asks for three colour bytes.
  qqrget(ctx, pixels.data(), 0, 0, 37, 13, 0);
  std::uint8_t palette[768];
  // Storing into bytes keeps the low 8 bits, so the shifts need no mask.
  for (int i = 0; i < 256; ++i)
    palette[3 * i] = ctx->colour_table[i] >> 16, palette[3 * i + 1] = ctx->colour_table[i] >> 8,
              palette[3 * i + 2] = ctx->colour_table[i];
  EXPECT_EQ(decoded(p), "P 37 13\n" + hex(pixels.data(), pixels.size()) + "\n" + hex(palette, 768) + "\nNone\n");
}

TEST_F(Png, TruecolourPageAndClipRegion) {
  draw_page(41, 17, true);
  // Format and depth are set on the context before page_job, so the job picks them up and the file
  // becomes colour type 2.
  ctx->image_format = 1;
  ctx->colour_depth = 24;
  ctx->image_clip_set = 1;
  // The values are left, top, width and height. From row 2 a raster of 17 rows has 15 left, so the
  // height of 40 becomes 15.
  const std::int32_t clip[4] = {3, 2, 30, 40};  // taller than the raster: cut at export
  std::copy(clip, clip + 4, ctx->image_clip);
  const ImageJob job = page_job();
  EXPECT_EQ(job.width, 30);
  EXPECT_EQ(job.height, 15);
  const fs::path p = write("rgb.png", job);
  check_structure(p);
  EXPECT_EQ(bytes_of(p)[25], 2);
  ASSERT_TRUE(have(std::string(kPython) + " -c 'import PIL'")) << "python3-pil is not installed";
  std::vector<std::uint8_t> pixels(30 * 15 * 3);
  qqrget(ctx, pixels.data(), 3, 2, 30, 15, 1);
  EXPECT_EQ(decoded(p), "RGB 30 15\n" + hex(pixels.data(), pixels.size()) + "\n\nNone\n");
}

// Pages of many compression blocks, the last one part full: the pixels come
// back whole, and the image data is what one compression of all of it at
// the default level gives.
TEST_F(Png, LargePagesDecodeWholeAndCompressAsOne) {
  ASSERT_TRUE(have(std::string(kPython) + " -c 'import PIL'")) << "python3-pil is not installed";
  for (const bool rgb : {false, true}) {
    draw_page(700, 263, rgb);
    for (int k = 0; k < 40; ++k) {
      qqrcolour(ctx, 20 + 5 * k);
      int x[2] = {k * 17, 699 - k * 11}, y[2] = {0, 262};
      qqrpline(*rec, x, y, 2);
    }
    ImageJob job = page_job();
    // Here the format is changed in the job, after page_job, and the context keeps its own
    // settings.
    job.image_format = rgb ? 1 : 0;
    job.colour_depth = rgb ? 24 : 8;
    const fs::path p = write(rgb ? "large_rgb.png" : "large_index.png", job);
    check_structure(p);
    std::vector<std::uint8_t> pixels(700 * 263 * (rgb ? 3 : 1));
    qqrget(ctx, pixels.data(), 0, 0, 700, 263, rgb ? 1 : 0);
    const std::string d = decoded(p);
    // The nested find locates the second newline, so only the size and pixel lines are compared,
    // not the palette.
    EXPECT_EQ(d.substr(0, d.find('\n', d.find('\n') + 1)),
              std::string(rgb ? "RGB" : "P") + " 700 263\n" + hex(pixels.data(), pixels.size()))
        << (rgb ? "RGB" : "indexed");
    // The script starts after the 8-byte signature and steps 12 + n per chunk: length 4, type 4,
    // data n, checksum 4. It joins the IDAT data, unpacks it and packs it again at the default
    // level. The comparison is byte for byte, so it also needs Python's zlib to produce the same
    // stream as the library behind the writer.
    const std::string once =
        "import sys, struct, zlib; b = open(sys.argv[1], 'rb').read(); i = 8; z = b''\n"
        "while i < len(b):\n"
        "  n = struct.unpack('>I', b[i:i + 4])[0]\n"
        "  if b[i + 4:i + 8] == b'IDAT': z += b[i + 8:i + 8 + n]\n"
        "  i += 12 + n\n"
        "print(zlib.compress(zlib.decompress(z), -1) == z)";
    EXPECT_EQ(run_command(std::string(kPython) + " -c " + quoted(once) + " " + quoted(p)).text(), "True\n")
        << (rgb ? "RGB" : "indexed");
  }
}

TEST_F(Png, TransparencyChunks) {
  draw_page(9, 9, false);
  ImageJob job = page_job();
  job.transparent = 1;
  const fs::path indexed = write("ti.png", job);
  check_structure(indexed);
  // Nothing is drawn on this page, so its transparent colour is expected to be the white
  // background.
  open(9, 9, true);
  job = page_job();
  job.image_format = 1;
  job.transparent = 1;
  const fs::path rgb = write("tc.png", job);
  check_structure(rgb);
  ASSERT_TRUE(have(std::string(kPython) + " -c 'import PIL'")) << "python3-pil is not installed";
  const std::string a = decoded(indexed), b = decoded(rgb);
  // The output ends in a newline; searching from size - 2 skips it and finds the one before the
  // last line, which holds the transparency.
  EXPECT_EQ(a.substr(a.rfind('\n', a.size() - 2) + 1), "0\n");  // palette entry 0
  EXPECT_EQ(b.substr(b.rfind('\n', b.size() - 2) + 1), "(255, 255, 255)\n");
}

TEST_F(Png, MemoryModeCountsAndRefusesShortBuffers) {
  draw_page(60, 25, false);
  const ImageJob job = page_job();
  const auto file = bytes_of(write("m.png", job));
  // A null buffer with capacity 0 only asks for the size, which must match the file written from
  // the same job.
  const long size = qqpngmem(ctx, nullptr, 0, job);
  EXPECT_EQ(size, static_cast<long>(file.size()));
  // The filler shows stray writes: with one byte too little the call returns 0 and must leave the
  // byte at that limit alone. A capacity of exactly the file size is enough.
  std::vector<std::uint8_t> buffer(file.size() + 10, 0xEE);
  EXPECT_EQ(qqpngmem(ctx, buffer.data(), file.size() - 1, job), 0);
  EXPECT_EQ(buffer[file.size() - 1], 0xEE);  // nothing beyond the capacity
  EXPECT_EQ(qqpngmem(ctx, buffer.data(), file.size(), job), size);
  EXPECT_TRUE(std::equal(file.begin(), file.end(), buffer.begin()));
}

TEST_F(Png, ExportRoutines) {
  draw_page(20, 10, false);
  const fs::path p = dir / "export.png";
  rpng(p.c_str());
  check_structure(p);
  EXPECT_TRUE(fs::exists(p));
  const fs::path q = dir / "expimg.png";
  expimg(q.c_str(), "png");
  // Both routes must give identical bytes, so nothing that varies between calls, such as a time,
  // may enter the file.
  EXPECT_EQ(bytes_of(p), bytes_of(q));

  std::string out = stdout_of([&] { expimg(q.c_str(), "JPEG"); });
  EXPECT_NE(out.find("Warning 2"), std::string::npos) << out;
  ctx->device_number = 501;
  out = stdout_of([&] { rpng((dir / "ps.png").c_str()); });
  EXPECT_NE(out.find("Warning 40"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir / "ps.png"));
  // The raster device is put back so that the next warning comes from the missing directory and
  // not from the device check.
  ctx->device_number = 604;
  out = stdout_of([&] { rpng((dir / "missing" / "x.png").c_str()); });
  EXPECT_NE(out.find("Warning"), std::string::npos) << out;
}

TEST(ByteOrder, Swaps) {
  std::uint16_t h[2] = {0x1234, 0xABCD};
  qqswap2(h, 2);
  EXPECT_EQ(h[0], 0x3412);
  EXPECT_EQ(h[1], 0xCDAB);
  std::uint32_t w[1] = {0x11223344};
  // The count is in elements, not bytes, and 0 must leave the data unchanged.
  qqswap4(w, 0);
  EXPECT_EQ(w[0], 0x11223344u);
  qqswap4(w, 1);
  EXPECT_EQ(w[0], 0x44332211u);
}

}  // namespace
}  // namespace vk
