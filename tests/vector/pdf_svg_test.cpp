// PDF files (compressed and not, into memory, bookmarks, text) and SVG files.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "device/driver.h"
#include "device/pdf.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "device/svg.h"
#include "text/text_hooks.h"
#include "vector_support.h"

namespace vk::test {
namespace {

using Pdf = VectorTest;
using Svg = VectorTest;

PlotContext* level0() { return qqgetctx(0, 0, "test"); }

// A small drawing through the primitives: lines, a filled polygon, a
// rectangle, a colour change and text in a standard font.
void draw_sample(PlotContext* ctx, const char* text) {
  line(100, 100, 2000, 1500);
  qqdcolour(ctx, 2);
  line(100, 1500, 2000, 100);
  float x[] = {300, 900, 600}, y[] = {300, 300, 900};
  qqdfill(ctx, x, y, 3);
  qqdrfill(ctx, 1000, 1000, 1400, 1200, 3);
  psfont("Helvetica");
  messag(text, 300, 1700);
}

TEST_F(Pdf, FilesPassTheReadersWithAndWithoutCompression) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    std::filesystem::remove("velkor.pdf");
    level0()->pdf_mode = mode;
    PlotContext* ctx = open("PDF");
    draw_sample(ctx, "Hello (a) & <b> [x] \\");
    finish();
    const std::string pdf = slurp("velkor.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-1.3\n", 0), 0u);
    EXPECT_EQ(pdf.find("/Filter /FlateDecode") != std::string::npos, mode == 1);
    validate("velkor.pdf");
    if (installed("pdftotext")) {
      EXPECT_NE(run_command("pdftotext velkor.pdf -").output.find("Hello (a) & <b> [x] \\"), std::string::npos);
    }
    if (installed("pdfinfo")) {
      EXPECT_NE(run_command("pdfinfo velkor.pdf").output.find("553 x 782 pts"), std::string::npos);
    }
  }
}

TEST_F(Pdf, EmptyPlotObjectsAndCrossReference) {
  level0()->pdf_mode = 0;
  open("PDF");
  finish();
  const std::string pdf = slurp("velkor.pdf");
  EXPECT_NE(pdf.find("3 0 obj\n<< /Length 4 0 R >>\nstream\n"), std::string::npos);
  EXPECT_NE(pdf.find("endstream\nendobj\n4 0 obj\n"), std::string::npos);
  EXPECT_NE(pdf.find("5 0 obj\n<<\n/Type /Page\n/MediaBox [0 0 553 782]\n/Parent 2 0 R\n/Rotate 90\n"), std::string::npos);
  EXPECT_NE(pdf.find("6 0 obj\n<< /CreationDate (D:20260304050607)\n/Producer (VELKOR 10.5)\n"), std::string::npos);
  // Every entry of the table is 20 bytes and points at its object.
  const std::size_t x = pdf.find("xref\n0 7\n0000000000 65535 f \n");
  ASSERT_NE(x, std::string::npos);
  for (int i = 1; i < 7; ++i) {
    const std::string entry = pdf.substr(x + 9 + 20 * i, 20);
    EXPECT_EQ(entry.substr(10), " 00000 n \n");
    const std::size_t at = std::stoul(entry.substr(0, 10));
    EXPECT_EQ(pdf.compare(at, std::to_string(i).size() + 6, std::to_string(i) + " 0 obj"), 0) << i;
  }
  EXPECT_NE(pdf.find("trailer\n<< /Size 7 /Root 1 0 R /Info 6 0 R\n>>\nstartxref\n" + std::to_string(x) + "\n%%EOF\n"),
            std::string::npos);
  validate("velkor.pdf");
}

TEST_F(Pdf, DotsRectanglesColoursAndEscapedCharacters) {
  level0()->pdf_mode = 0;
  PlotContext* ctx = open("PDF");
  qqpdfops(ctx, 10, 10, kPdfOpMove);
  qqpdfops(ctx, 10, 10, kPdfOpDraw);
  qqpdfops(ctx, 10, 10, kPdfOpDraw);  // dropped
  qqpdfclr(ctx, 255, 128, 0, kPdfStroke);
  qqpdfrec(ctx, 5, 5, 0, 3);
  psfont("Helvetica");
  ctx->text_height = 40;
  for (int c : {int{'('}, int{'a'}, int{')'}, int{'\\'}, 130, 300}) qqpschr(ctx, c, 100, 100, 20);
  finish();
  const std::string pdf = slurp("velkor.pdf");
  EXPECT_NE(pdf.find("9.65 10.00 m\n10.35 10.00 l\nS\n1 0.502 0 RG\n"), std::string::npos);
  EXPECT_NE(pdf.find("4.65 5.00 0.71 3.00 re\nf\n"), std::string::npos);
  EXPECT_NE(pdf.find("BT\n/F5 "), std::string::npos);
  for (const char* tj : {"(\\050) Tj\n", "(a) Tj\n", "(\\051) Tj\n", "(\\134) Tj\n", "(\\344) Tj\n", "( ) Tj\n"})
    EXPECT_NE(pdf.find(tj), std::string::npos) << tj;
  EXPECT_NE(pdf.find("/BaseFont /Helvetica\n/Encoding /WinAnsiEncoding\n"), std::string::npos);
  validate("velkor.pdf");
}

// Content streams are compressed on worker threads; the file must be the
// one written without them, byte for byte: many streams on two pages, an
// image between them, into a file and into memory. (The file without
// threads is the one the other tests check with the readers.)
TEST_F(Pdf, ThreadedCompressionGivesTheSameBytes) {
  auto plot = [this](int threads, bool memory) {
    std::filesystem::remove("velkor.pdf");  // else the plot goes to a new version of the name
    level0()->pdf_mode = memory ? 3 : 1;
    qqpdfstate(level0())->deflate_threads = threads;
    PlotContext* ctx = open("PDF");
    for (int page = 0; page < 2; ++page) {
      if (page) newpag();
      qqpdfops(ctx, 0, 0, kPdfOpMove);
      for (int i = 0; i < 150000; ++i) qqpdfops(ctx, (i * 13) % 800 * 0.7f, (i * 3 + page) % 500 * 1.1f, kPdfOpDraw);
      qqpdfops(ctx, 64, 32, kPdfOpImageBegin);
      std::vector<std::uint8_t> row(64 * 3);
      for (int k = 0; k < 32; ++k) {
        for (std::size_t j = 0; j < row.size(); ++j) row[j] = static_cast<std::uint8_t>(j * k + page);
        qqpdfraw(ctx, row.data(), static_cast<std::int64_t>(row.size()));
      }
      qqpdfops(ctx, 0, 0, kPdfOpImageEnd);
      qqpdfops(ctx, 100, 100, kPdfOpShift);
      qqpdfops(ctx, 200, 100, kPdfOpImagePlace);
      for (int i = 0; i < 50000; ++i) qqpdfops(ctx, (i * 11) % 800 * 0.3f, (i * 17) % 500 * 1.3f, kPdfOpDraw);
      draw_sample(ctx, "threads");
    }
    finish();
    std::string bytes;
    if (memory) {
      bytes.resize(static_cast<std::size_t>(pdfbuf(nullptr, 0)));
      EXPECT_EQ(pdfbuf(bytes.data(), static_cast<int>(bytes.size())),
                static_cast<int>(bytes.size()));
    } else {
      bytes = slurp("velkor.pdf");
    }
    qqpdfstate(level0())->deflate_threads = -1;
    return bytes;
  };
  for (bool memory : {false, true}) {
    SCOPED_TRACE(memory);
    const std::string alone = plot(0, memory);
    ASSERT_GT(std::count(alone.begin(), alone.end(), '\n'), 0);
    std::size_t streams = 0;
    for (std::size_t at = 0; (at = alone.find("/FlateDecode", at)) != std::string::npos; ++at) ++streams;
    EXPECT_GT(streams, 8u);
    for (int threads : {2, 5}) {
      const std::string threaded = plot(threads, memory);
      EXPECT_TRUE(threaded == alone) << threads << " threads: " << threaded.size() << " bytes, " << alone.size() << " alone";
    }
  }
}

// The drivers hand runs of points to the writer at once, which gathers
// their operators into one write: the file must be the one drawn point by
// point, also where a compressed stream ends because the next point does
// not fit, and with repeated points (dropped, or widened after a move).
TEST_F(Pdf, RunsOfDrawsGiveTheBytesOfSingleDraws) {
  constexpr int n = 60000;
  std::vector<float> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = (i * 13) % 800 * 0.7f;
    y[i] = (i / 3 * 3) % 500 * 1.1f;  // runs of three equal points when x repeats too
    if (i % 7 == 0) x[i] = x[i > 0 ? i - 1 : 0];
  }
  auto plot = [&](bool runs, int mode) {
    std::filesystem::remove("velkor.pdf");  // else the plot goes to a new version of the name
    level0()->pdf_mode = mode;
    PlotContext* ctx = open("PDF");
    qqpdfops(ctx, 5, 5, kPdfOpMove);
    qqpdfops(ctx, 5, 5, kPdfOpDraw);  // a dot
    for (int part = 0; part < 3; ++part) {
      qqpdfops(ctx, x[part], y[part], kPdfOpMove);
      if (runs) {
        qqpdfdraws(ctx, x.data(), y.data(), n);
      } else {
        for (int i = 0; i < n; ++i) qqpdfops(ctx, x[i], y[i], kPdfOpDraw);
      }
    }
    finish();
    return slurp("velkor.pdf");
  };
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const std::string single = plot(false, mode);
    std::size_t streams = 0;
    for (std::size_t at = 0; (at = single.find(" 0 obj", at)) != std::string::npos; ++at) ++streams;
    if (mode == 1) {
      EXPECT_GT(streams, 12u) << "several content streams";
    }
    EXPECT_TRUE(plot(true, mode) == single);
  }
}

TEST_F(Pdf, MemoryCopyEqualsTheFileAndIsTakenOnce) {
  // Enough drawing to pass the first 512000 bytes of the memory copy and,
  // compressed, to fill several content streams of one page.
  auto plot = [this](int mode) {
    level0()->pdf_mode = mode;
    PlotContext* ctx = open("PDF");
    for (int i = 0; i < 20000; ++i) line(i % 2900, (i * 7) % 2000, (i * 13) % 2900, (i * 3) % 2000);
    draw_sample(ctx, "memory");
    finish();
  };
  for (int compress : {0, 1}) {
    SCOPED_TRACE(compress);
    plot(compress);
    const std::string file = slurp("velkor.pdf");
    validate("velkor.pdf");
    if (compress) {
      EXPECT_NE(file.find("/Contents [\n"), std::string::npos);
    } else {
      ASSERT_GT(file.size(), 512000u);
    }
    std::filesystem::remove("velkor.pdf");
    plot(compress | kPdfMemory);
    EXPECT_FALSE(std::filesystem::exists("velkor.pdf"));
    const int n = pdfbuf(nullptr, 0);
    ASSERT_EQ(n, static_cast<int>(file.size()));
    std::vector<char> buf(file.size());
    std::string out = stdout_of([&] { EXPECT_EQ(pdfbuf(buf.data(), n - 1), 0); });
    EXPECT_NE(out.find("Warning 130"), std::string::npos) << out;
    EXPECT_EQ(pdfbuf(buf.data(), n), n);
    EXPECT_EQ(std::memcmp(buf.data(), file.data(), file.size()), 0);
    out = stdout_of([&] { EXPECT_EQ(pdfbuf(buf.data(), n), 0); });
    EXPECT_NE(out.find("Warning 129"), std::string::npos) << out;
  }
  level0()->pdf_mode = 1;
  std::string out = stdout_of([] { EXPECT_EQ(pdfbuf(nullptr, 0), 0); });
  EXPECT_NE(out.find("Warning 128"), std::string::npos) << out;
  metafl("POST");
  out = stdout_of([] { EXPECT_EQ(pdfbuf(nullptr, 0), 0); });
  EXPECT_NE(out.find("Warning 127"), std::string::npos) << out;
}

TEST_F(Pdf, BookmarksNeedTheirParentsAndTitlesAreEscaped) {
  PlotContext* ctx = open("PDF");
  std::string out = stdout_of([] { pdfmrk("too deep", "SECT"); });
  EXPECT_NE(out.find("Warning 131: Bad structure for bookmarks"), std::string::npos) << out;
  pdfmrk("Chapter (one)", "CHAP");
  pdfmrk("Section \\ 1", "sect");
  pdfmrk("Sub", "SUBS");
  ctx->page_count = 2;
  qqcurdrv(ctx)->new_page(ctx);
  pdfmrk("Chapter two\n) >> endobj", "CHAP");
  out = stdout_of([] { pdfmrk("x", "NONE"); });
  EXPECT_NE(out.find("Warning 2"), std::string::npos);
  EXPECT_EQ(ctx->pdf_state->bookmarks.size(), 4u);
  finish();
  const std::string pdf = slurp("velkor.pdf");
  EXPECT_NE(pdf.find("/Title (Chapter \\050one\\051)\n"), std::string::npos);
  EXPECT_NE(pdf.find("/Title (Chapter two\\012\\051 >> endobj)\n"), std::string::npos);
  EXPECT_NE(pdf.find("/PageMode /UseOutlines"), std::string::npos);
  validate("velkor.pdf");
  if (installed("qpdf")) {
    const std::string json = run_command("qpdf --show-npages velkor.pdf").output;
    EXPECT_EQ(json, "2\n");
  }
}

TEST_F(Pdf, ImagesInAPlotAndTheOneImageFile) {
  std::vector<std::uint8_t> rgb(40 * 30 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    // An image between drawings of a plot; a short row count is made up
    // to the size the image announces.
    level0()->pdf_mode = mode;
    PlotContext* ctx = open("PDF");
    line(0, 0, 1000, 1000);
    qqpdfops(ctx, 40, 30, kPdfOpImageBegin);
    qqpdfraw(ctx, rgb.data(), static_cast<std::int64_t>(rgb.size()) - 90);
    qqpdfops(ctx, 0, 0, kPdfOpImageEnd);
    qqpdfops(ctx, 100, 100, kPdfOpShift);
    qqpdfops(ctx, 200, 150, kPdfOpImagePlace);
    line(1000, 0, 0, 1000);
    finish();
    std::string pdf = slurp("velkor.pdf");
    EXPECT_NE(pdf.find("/Resources << /ProcSet [/PDF /ImageC]\n/XObject <<\n/Image1 "), std::string::npos);
    if (mode == 0) {
      EXPECT_NE(pdf.find("200.00 0 0 150.00 0 0 cm\n/Image1 Do\nQ\n"), std::string::npos);
    }
    validate("velkor.pdf");

    // The one-image file of the image export.
    std::FILE* f = std::fopen("image.pdf", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(qqpdfimg(f, 40, 30, 0, 0, mode, rgb.data()), 0);
    std::fclose(f);
    pdf = slurp("image.pdf");
    EXPECT_NE(pdf.find("/MediaBox [0 0 553 794]\n/Parent 2 0 R\n/Rotate 90\n"), std::string::npos);
    if (mode == 0) {
      EXPECT_NE(pdf.find("q\n1 0 0 1 552.76 0.00 cm\n0 1 -1 0 0 0 cm\n"), std::string::npos);
    }
    validate("image.pdf");
  }
}

TEST_F(Svg, ElementsGroupsAndEscapedText) {
  PlotContext* ctx = open("SVG");
  qqdline(ctx, 100, 100, 3);
  qqdline(ctx, 200, 100, 2);  // a <line>
  qqdline(ctx, 100, 200, 3);
  qqdline(ctx, 200, 200, 2);
  qqdline(ctx, 200, 300, 2);  // a <polyline> of three points
  qqdline(ctx, 0, 0, 3);
  for (int i = 1; i < 250; ++i) qqdline(ctx, static_cast<float>(i * 10), static_cast<float>(i % 50), 2);
  qqdcolour(ctx, 2);
  qqdline(ctx, 500, 500, 3);
  qqdline(ctx, 600, 600, 2);
  draw_sample(ctx, "A&B <c> \"d\"");
  psfont("Courier-Bold");
  for (int c : {127, 133, 184, int{'&'}, int{'<'}, int{'>'}, 300}) qqpschr(ctx, c, 500, 500, 20);
  finish();
  const std::string svg = slurp("velkor.svg");
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n", 0), 0u);
  EXPECT_NE(svg.find("<svg width=\"853\" height=\"603\"\n"), std::string::npos);
  EXPECT_NE(svg.find("<line x1="), std::string::npos);
  std::size_t polylines = 0;
  for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) ++polylines;
  EXPECT_EQ(polylines, 4u);  // the three-point one and 250 points in three
  EXPECT_NE(svg.find("&amp;</text>"), std::string::npos);
  EXPECT_NE(svg.find("&lt;</text>"), std::string::npos);
  EXPECT_NE(svg.find("&gt;</text>"), std::string::npos);
  EXPECT_NE(svg.find(">\xc4</text>"), std::string::npos);  // code 127 is Ä in Latin-1
  EXPECT_NE(svg.find("font-family=\"Courier\" font-weight=\"bold\" font-style=\"normal\""), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  validate("velkor.svg");
}

// Where the ink of a binary PPM lies: the box of the pixels that differ
// from its most common colour (x0, y0, x1, y1), and its size.
struct Ink {
  int width = 0, height = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Ink ink_of_ppm(const std::string& data) {
  Ink ink;
  std::istringstream in(data);
  std::string magic;
  int maxval = 0;
  in >> magic >> ink.width >> ink.height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255 || ink.width <= 0 || ink.height <= 0) return ink;
  const std::size_t at = static_cast<std::size_t>(in.tellg());
  const std::size_t n = static_cast<std::size_t>(ink.width) * static_cast<std::size_t>(ink.height);
  if (data.size() < at + 3 * n) return ink;
  auto pixel = [&](std::size_t i) { return data.substr(at + 3 * i, 3); };
  std::map<std::string, std::size_t> count;
  for (std::size_t i = 0; i < n; ++i) ++count[pixel(i)];
  std::string back;
  std::size_t most = 0;
  for (const auto& [colour, k] : count)
    if (k > most) most = k, back = colour;
  for (std::size_t i = 0; i < n; ++i) {
    if (pixel(i) == back) continue;
    const int x = static_cast<int>(i % ink.width), y = static_cast<int>(i / ink.width);
    ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y);
    ink.x1 = std::max(ink.x1, x), ink.y1 = std::max(ink.y1, y);
  }
  return ink;
}

// On an upright page the SVG canvas is upright too, and an independent
// renderer puts its ink where the PNG of the same plot has it.
TEST_F(Svg, UprightPageInkLiesWhereThePngHasIt) {
  for (const char* device : {"SVG", "PNG"}) {
    drop_context();
    setpag("DA4P");
    open(device);
    rectan(200, 300, 1000, 1500);
    line(100, 100, 2000, 2800);
    finish();
  }
  const std::string svg = slurp("velkor.svg");
  EXPECT_NE(svg.find("<svg width=\"603\" height=\"853\"\n"), std::string::npos);
  ASSERT_TRUE(installed("rsvg-convert") && installed("pngtopnm"));
  const Ink drawn = ink_of_ppm(run_command("rsvg-convert -b white velkor.svg | pngtopnm").output);
  const Ink raster = ink_of_ppm(run_command("pngtopnm velkor.png").output);
  EXPECT_EQ(drawn.width, 603);
  EXPECT_EQ(drawn.height, 853);
  EXPECT_EQ(raster.width, 603);
  EXPECT_EQ(raster.height, 853);
  EXPECT_GT(raster.y1, 700);  // the plot reaches down the upright page
  EXPECT_NEAR(drawn.x0, raster.x0, 2);
  EXPECT_NEAR(drawn.y0, raster.y0, 2);
  EXPECT_NEAR(drawn.x1, raster.x1, 2);
  EXPECT_NEAR(drawn.y1, raster.y1, 2);
}

// A fill reaching beyond the axis window stays one polygon, clipped by the
// file's own clip path: rendered, its pixels have the fill colour wherever
// the PNG of the same plot has it (pieces of scan lines render pale).
TEST_F(Svg, FillsClippedAtTheAxisWindowStayPolygons) {
  for (const char* device : {"SVG", "PNG"}) {
    drop_context();
    open(device);
    graf(0, 10, 0, 2, 0, 10, 0, 2);
    color("GREEN");
    shdpat(16);
    const float x[] = {-5, 5, 5, -5}, y[] = {2, 2, 8, 8};
    rlarea(x, y, 4);
    finish();
  }
  const std::string svg = slurp("velkor.svg");
  EXPECT_NE(svg.find("<clipPath"), std::string::npos);
  EXPECT_NE(svg.find("<polygon fill=\"#00ff00\""), std::string::npos);
  validate("velkor.svg");
  ASSERT_TRUE(installed("rsvg-convert") && installed("pngtopnm"));
  struct Picture {
    int width = 0, height = 0;
    std::string rgb;
  };
  auto read = [](const std::string& data) {
    Picture p;
    std::istringstream in(data);
    std::string magic;
    int maxval = 0;
    in >> magic >> p.width >> p.height >> maxval;
    in.get();
    p.rgb.assign(std::istreambuf_iterator<char>(in), {});
    return p;
  };
  const Picture drawn = read(run_command("rsvg-convert -b white velkor.svg | pngtopnm").output);
  const Picture raster = read(run_command("pngtopnm velkor.png").output);
  ASSERT_EQ(drawn.width, raster.width);
  ASSERT_EQ(drawn.height, raster.height);
  ASSERT_EQ(drawn.rgb.size(), static_cast<std::size_t>(3 * drawn.width * drawn.height));
  ASSERT_EQ(raster.rgb.size(), drawn.rgb.size());
  auto green = [](const Picture& p, std::size_t k) {
    return static_cast<unsigned char>(p.rgb[k]) == 0 && static_cast<unsigned char>(p.rgb[k + 1]) == 255 &&
           static_cast<unsigned char>(p.rgb[k + 2]) == 0;
  };
  // Pixels inside the PNG's green area (one pixel in from its edges).
  long inside = 0, pale = 0;
  for (int py = 1; py + 1 < raster.height; ++py)
    for (int px = 1; px + 1 < raster.width; ++px) {
      auto at = [&](int u, int v) { return 3 * (static_cast<std::size_t>(v) * raster.width + u); };
      if (!(green(raster, at(px, py)) && green(raster, at(px - 1, py)) && green(raster, at(px + 1, py)) &&
            green(raster, at(px, py - 1)) && green(raster, at(px, py + 1))))
        continue;
      ++inside;
      pale += !green(drawn, at(px, py));
    }
  EXPECT_GT(inside, 1000);
  EXPECT_LT(pale, inside / 100) << "of " << inside;
}

}  // namespace
}  // namespace vk::test
