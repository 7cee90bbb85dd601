// WMF and EMF files: the placeable header and its checksum, the metafile
// headers patched at the end, checked against a walk over every record (the
// record layouts of the Windows metafile formats, read here independently),
// pictures too large for 16 bits, long polygons, pen widths, a failed
// write, and each file read by its independent reader (libwmf, emf2svg).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "plotfiles_support.h"
#include "support/ink_mask.h"

namespace vk::test {
namespace {

struct Record {
  std::size_t at;        // offset of the record
  std::uint32_t size;    // bytes
  std::uint32_t kind;    // WMF function or EMF type
};

// The records of a WMF or EMF file after its header; the object table size
// that their creations and deletions need (lowest free slot first, EMF
// handles from 1).
struct Walk {
  std::vector<Record> records;
  std::uint32_t largest_words = 0;
  std::uint32_t table = 0;
  bool complete = false;  // ended by the end record, at the end of the file
};

Walk walk_wmf(const std::string& b, std::size_t at) {
  Walk w;
  std::vector<bool> slots;
  at += 18;
  while (at + 6 <= b.size()) {
    const std::uint32_t words = u32(b, at);
    const unsigned fn = u16(b, at + 4);
    if (words < 3 || at + 2ull * words > b.size()) return w;
    w.records.push_back({at, 2 * words, fn});
    w.largest_words = std::max(w.largest_words, words);
    if (fn == 0x02FA || fn == 0x02FB || fn == 0x02FC) {
      std::size_t i = 0;
      while (i < slots.size() && slots[i]) ++i;
      if (i == slots.size()) slots.push_back(false);
      slots[i] = true;
      w.table = std::max(w.table, static_cast<std::uint32_t>(slots.size()));
    } else if (fn == 0x01F0) {
      slots.at(u16(b, at + 6)) = false;
    }
    at += 2ull * words;
    if (fn == 0) {
      w.complete = at == b.size();
      return w;
    }
  }
  return w;
}

Walk walk_emf(const std::string& b) {
  Walk w;
  std::size_t at = 0;
  std::vector<bool> slots(1, true);
  while (at + 8 <= b.size()) {
    const std::uint32_t type = u32(b, at), size = u32(b, at + 4);
    if (size < 8 || size % 4 != 0 || at + size > b.size()) return w;
    w.records.push_back({at, size, type});
    if (type == 38 || type == 39 || type == 82) {
      const std::uint32_t h = u32(b, at + 8);
      if (h >= slots.size()) slots.resize(h + 1, false);
      slots[h] = true;
      w.table = std::max(w.table, static_cast<std::uint32_t>(slots.size()));
    } else if (type == 40) {
      slots.at(u32(b, at + 8)) = false;
    }
    at += size;
    if (type == 14) {
      w.complete = at == b.size();
      return w;
    }
  }
  return w;
}

// The WMF header must state what the records are.
void expect_wmf_header(const std::string& b, std::size_t at) {
  const Walk w = walk_wmf(b, at);
  ASSERT_TRUE(w.complete);
  EXPECT_EQ(u16(b, at + 2), 9u);
  EXPECT_EQ(u16(b, at + 4), 0x0300u);
  EXPECT_EQ(u32(b, at + 6), (b.size() - at) / 2) << "file size in words";
  EXPECT_EQ(u16(b, at + 10), w.table) << "objects";
  EXPECT_EQ(u32(b, at + 12), w.largest_words) << "largest record";
}

class Metafile : public PlotFilesTest {
 protected:
  // A page frame, a diagonal and a filled rectangle.
  void draw() {
    line(0, 0, 2969, 2099);
    line(0, 2099, 2969, 0);
    recfll(1000, 500, 600, 400, 50);
  }
};

TEST_F(Metafile, PlaceableHeaderOfTheDefaultPage) {
  wmfmod("PLAC", "FORM");
  open("WMF");
  draw();
  finish();
  const std::string b = slurp("velkor.wmf");
  ASSERT_GT(b.size(), 40u);
  EXPECT_EQ(u32(b, 0), 0x9AC6CDD7u);
  EXPECT_EQ(u16(b, 4), 0u);
  // 2969 x 2099 plot units of 0.1 mm, times 1440 / 254 twips.
  EXPECT_EQ(s16(b, 6), 0);
  EXPECT_EQ(s16(b, 8), 0);
  EXPECT_EQ(s16(b, 10), 16832);
  EXPECT_EQ(s16(b, 12), 11900);
  EXPECT_EQ(u16(b, 14), 1440u);
  EXPECT_EQ(u32(b, 16), 0u);
  unsigned sum = 0;
  for (int i = 0; i < 20; i += 2) sum ^= u16(b, i);
  EXPECT_EQ(u16(b, 20), sum);
  expect_wmf_header(b, 22);
  EXPECT_EQ(filtyp("velkor.wmf"), 12);
  EXPECT_EQ(reader_check("velkor.wmf"), "");
}

TEST_F(Metafile, PlainWmfMapsThePictureAndStatesItsRecords) {
  open("WMF");
  draw();
  finish();
  const std::string b = slurp("velkor.wmf");
  EXPECT_EQ(u16(b, 0), 1u);  // no placeable header
  expect_wmf_header(b, 0);
  EXPECT_EQ(filtyp("velkor.wmf"), 8);
  const Walk w = walk_wmf(b, 0);
  ASSERT_GE(w.records.size(), 3u);
  EXPECT_EQ(w.records[0].kind, 0x0103u);
  EXPECT_EQ(u16(b, w.records[0].at + 6), 8u);  // anisotropic
  EXPECT_EQ(w.records[2].kind, 0x020Cu);
  EXPECT_EQ(s16(b, w.records[2].at + 6), 11900 + 20);  // extent: y, then x
  EXPECT_EQ(s16(b, w.records[2].at + 8), 16832 + 20);
  EXPECT_EQ(reader_check("velkor.wmf"), "");
}

TEST_F(Metafile, LargePagesTurnToPlotUnitsAndAreHeldAt16Bits) {
  struct Case {
    int width, height;
    int box_width, box_height;
  } cases[] = {{6000, 4000, 5999, 3999}, {40000, 30000, 32767, 29999}};  // a page of n units ends at n - 1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    wmfmod("PLAC", "FORM");
    page(c.width, c.height);
    filmod("DELE");
    open("WMF");
    line(0, 0, c.width, c.height);
    finish();
    const std::string b = slurp("velkor.wmf");
    EXPECT_EQ(s16(b, 10), c.box_width);
    EXPECT_EQ(s16(b, 12), c.box_height);
    EXPECT_EQ(u16(b, 14), 254u) << "units per inch";
    const Walk w = walk_wmf(b, 22);
    ASSERT_TRUE(w.complete);
    for (const Record& r : w.records)
      if (r.kind == 0x0213 || r.kind == 0x0214) {
        EXPECT_GE(s16(b, r.at + 6), 0) << "a coordinate wrapped";
        EXPECT_GE(s16(b, r.at + 8), 0) << "a coordinate wrapped";
      }
    EXPECT_EQ(reader_check("velkor.wmf"), "");
  }
}

TEST_F(Metafile, PolygonsOfMoreThan32767PointsAreSplit) {
  PlotContext* ctx = open("WMF");
  constexpr int kPoints = 40000;
  std::vector<float> x(kPoints), y(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double a = 2 * M_PI * i / kPoints;
    x[i] = static_cast<float>(1500 + 900 * std::cos(a));
    y[i] = static_cast<float>(1050 + 900 * std::sin(a));
  }
  ASSERT_EQ(qqcurdrv(ctx)->fill(ctx, x.data(), y.data(), kPoints), kFillDone);
  finish();
  const std::string b = slurp("velkor.wmf");
  expect_wmf_header(b, 0);
  const Walk w = walk_wmf(b, 0);
  int parts = 0;
  long points = 0;
  for (const Record& r : w.records)
    if (r.kind == 0x0324) {
      const unsigned n = u16(b, r.at + 6);
      EXPECT_LE(n, 32767u);
      EXPECT_EQ(r.size, 8 + 4 * n);
      ++parts;
      points += n;
    }
  EXPECT_EQ(parts, 2);
  // Each part starts at the first point; neighbours share an edge point.
  EXPECT_EQ(points, kPoints + 2 * (parts - 1));
  EXPECT_EQ(reader_check("velkor.wmf"), "");
}

TEST_F(Metafile, PenWidthsAndARectangleOfEqualCorners) {
  PlotContext* ctx = open("WMF");
  std::map<int, int> widths;  // pen width -> pens made
  linwid(10);                 // the device's own: 10 x 1440 / 254 twips
  line(0, 0, 100, 100);
  penwid(0.5f);  // half a unit times 2.5: 0.5 x 5.67 x 2.5
  line(0, 0, 100, 100);
  ctx = qqcurctx();
  qqcurdrv(ctx)->rect_fill(ctx, 100, 100, 100, 100, 50);
  finish();
  const std::string b = slurp("velkor.wmf");
  const Walk w = walk_wmf(b, 0);
  std::vector<std::int32_t> polygon;
  for (const Record& r : w.records) {
    if (r.kind == 0x02FA) ++widths[s16(b, r.at + 8)];
    if (r.kind == 0x0324) {
      polygon.clear();
      for (unsigned i = 0; i < 2 * u16(b, r.at + 6); ++i) polygon.push_back(s16(b, r.at + 8 + 2 * i));
    }
  }
  EXPECT_EQ(widths.count(56), 1u) << "linwid 10";
  EXPECT_EQ(widths.count(7), 1u) << "penwid 0.5";
  // One device unit: (567, 567) to (568, 568), right and bottom excluded.
  EXPECT_EQ(polygon, (std::vector<std::int32_t>{567, 567, 568, 567, 568, 568, 567, 568}));
}

TEST_F(Metafile, AFailedWriteIsWarning36) {
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  open("WMF");
  for (int i = 0; i < 400; ++i) line(i, 0, i, 2099);  // about 8 KB of records
  struct rlimit small = before;
  small.rlim_cur = 4096;  // the protocol still fits its capture
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string out = stdout_of([] { velfin(); });
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_NE(out.find("Warning 36"), std::string::npos) << out;
}

TEST_F(Metafile, EmfHeaderStatesThePageAsItsDevice) {
  wmfmod("PLAC", "FORM");  // not for EMF
  open("EMF");
  draw();
  finish();
  const std::string b = slurp("velkor.emf");
  ASSERT_GT(b.size(), 124u);
  EXPECT_EQ(u32(b, 0), 1u) << "the header record first: no placeable header";
  const Walk w = walk_emf(b);
  ASSERT_TRUE(w.complete);
  // The window of 853 x 603 pixels holds the A4 page at 0.2868 pixels per
  // plot unit: a picture of 852 x 602 pixels, 296.9 x 209.9 mm.
  const std::int32_t bounds[4] = {s32(b, 8), s32(b, 12), s32(b, 16), s32(b, 20)};
  const std::int32_t frame[4] = {s32(b, 24), s32(b, 28), s32(b, 32), s32(b, 36)};
  EXPECT_EQ(std::vector<std::int32_t>(bounds, bounds + 4), (std::vector<std::int32_t>{0, 0, 852, 602}));
  EXPECT_EQ(std::vector<std::int32_t>(frame, frame + 4), (std::vector<std::int32_t>{0, 0, 29690, 20990}));
  EXPECT_EQ(u32(b, 40), 0x464D4520u);
  EXPECT_EQ(u32(b, 44), 0x10000u);
  EXPECT_EQ(u32(b, 48), b.size()) << "file size";
  EXPECT_EQ(u32(b, 52), w.records.size()) << "records";
  EXPECT_EQ(u16(b, 56), w.table) << "handles";
  EXPECT_EQ(u32(b, 60), 8u);
  EXPECT_EQ(u32(b, 64), 108u);
  EXPECT_EQ(u32(b, 72), 852u);  // device: the picture's pixels
  EXPECT_EQ(u32(b, 76), 602u);
  EXPECT_EQ(u32(b, 80), 297u);  // millimetres
  EXPECT_EQ(u32(b, 84), 210u);
  EXPECT_EQ(u32(b, 100), 296900u);  // micrometres
  EXPECT_EQ(u32(b, 104), 209900u);
  std::string description;
  for (int i = 0; i < 6; ++i) description += static_cast<char>(u16(b, 108 + 2 * i));
  EXPECT_EQ(description, "VELKOR");
  EXPECT_EQ(reader_check("velkor.emf"), "");
}

TEST_F(Metafile, EmfPageIsBlackUnlessReversed) {
  scrmod("NOREV");
  open("EMF");
  finish();
  const std::string b = slurp("velkor.emf");
  const Walk w = walk_emf(b);
  ASSERT_TRUE(w.complete);
  bool black_page = false;
  for (std::size_t i = 0; i < w.records.size(); ++i)
    if (w.records[i].kind == 3 && i > 0 && w.records[i - 1].kind == 37) {
      const std::size_t at = w.records[i].at;
      black_page = s32(b, at + 24) == 4 && s32(b, at + 28 + 8) == 853 && s32(b, at + 28 + 20) == 603;
    }
  EXPECT_TRUE(black_page);
  EXPECT_EQ(reader_check("velkor.emf"), "");
}

// Texts in a system font: a font record of the face, then one text record
// per character; wmf2svg and emf2svg read the string in that face, where
// our PNG of the same text (in the stroke font) puts it. (The page's
// diagonals hold libwmf's picture to the page: it sizes a picture by what
// is drawn.)
TEST_F(Metafile, SystemFontTextIsFontAndTextRecords) {
  // Where the text's ink lies on the PNG, as fractions of the page.
  scrmod("REVERS");
  open("PNG");
  height(60);
  messag("Hello", 500, 700);
  finish();
  ASSERT_EQ(reader_render("velkor.png", "png.pgm", 72), "");
  int pw = 0, ph = 0;
  std::vector<std::uint8_t> grey;
  ASSERT_TRUE(read_pgm("png.pgm", &pw, &ph, &grey));
  int left = pw, bottom = 0;
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x)
      if (grey[static_cast<std::size_t>(y * pw + x)] < 128) left = std::min(left, x), bottom = std::max(bottom, y);
  const double ink_left = static_cast<double>(left) / pw, ink_bottom = static_cast<double>(bottom) / ph;

  for (const char* device : {"WMF", "EMF"}) {
    SCOPED_TRACE(device);
    const bool emf = device[0] == 'E';
    const std::string file = emf ? "velkor.emf" : "velkor.wmf";
    std::remove(file.c_str());
    wmfmod("PLAC", "FORM");
    open(device);
    height(60);
    const std::string said = stdout_of([] { winfnt("Times New Roman"); });
    EXPECT_EQ(said, "");
    draw();
    setrgb(1, 0, 0);
    messag("Hello", 500, 700);
    finish();
    const std::string b = slurp(file);
    const Walk w = emf ? walk_emf(b) : walk_wmf(b, 22);
    ASSERT_TRUE(w.complete);
    if (emf) {
      EXPECT_EQ(u16(b, 56), w.table) << "handles";
    } else {
      expect_wmf_header(b, 22);
    }
    // One font record naming the face, five text records.
    int fonts = 0, texts = 0;
    std::string face;
    for (const Record& r : w.records) {
      if (r.kind == (emf ? 82u : 0x02FBu)) {
        ++fonts;
        for (std::size_t k = 0; k < 31; ++k) {
          const std::size_t at = emf ? r.at + 12 + 28 + 2 * k : r.at + 6 + 18 + k;
          const unsigned c = emf ? u16(b, at) : static_cast<unsigned char>(b[at]);
          if (c == 0) break;
          face += static_cast<char>(c);
        }
      }
      texts += r.kind == (emf ? 84u : 0x0521u);
    }
    EXPECT_EQ(fonts, 1);
    EXPECT_EQ(face, "Times");
    EXPECT_EQ(texts, 5);
    EXPECT_EQ(reader_check(file), "");

    std::string report;
    ASSERT_EQ(run_readers("svg " + file + " text.svg", &report), 0) << report;
    const std::string out = output_of("/usr/bin/python3 " + quoted(VELKOR_SOURCE_DIR "/tests/plotfiles/svg_text.py") +
                                      " text.svg");
    std::istringstream in(out);
    std::string text, family;
    double x = 0, y = 0;
    in >> text >> family >> x >> y;
    EXPECT_EQ(text, "Hello") << out;
    EXPECT_NE(family.find("Times"), std::string::npos) << out;
    EXPECT_NEAR(x, ink_left, 0.01) << out;
    // The readers put the baseline a full cell below the cell's top (not
    // at its ascent): within one text height (60 of 2100 plot units).
    EXPECT_NEAR(y, ink_bottom, 0.03) << out;
  }
}

}  // namespace
}  // namespace vk::test
