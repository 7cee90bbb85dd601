// Screen texts in the system's fonts: which face a name, weight and slant
// find (the pinned metric-compatible faces, else fontconfig's own choice as
// fc-match reports it), the face rules of winfnt, the width table and the
// box of a rotated text on a window without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/fonts.h"
#include "screen/screen_plot.h"
#include "support/run_command.h"

namespace {

namespace pf = vk::platform;

// fontconfig's own answer, from its command-line tool.
std::string fc_match(const std::string& pattern) {
  std::string out = vk::test::output_of("fc-match -f '%{family[0]}|%{style[0]}' " + vk::test::quoted(pattern));
  return out;
}

TEST(FontService, NamesFindTheirFaces) {
  ASSERT_TRUE(pf::fonts_available()) << "fontconfig or FreeType cannot be loaded";
  struct Case {
    const char* name;
    int weight;
    bool italic;
    const char* family;  // null: what fc-match finds
    const char* style;
  };
  const Case cases[] = {
      {"Times New Roman", pf::kFontWeightRegular, false, "Liberation Serif", "Regular"},
      {"Times", pf::kFontWeightBold, false, "Liberation Serif", "Bold"},
      {"Courier", pf::kFontWeightRegular, true, "Liberation Mono", "Italic"},
      {"Arial", pf::kFontWeightBold, true, "Liberation Sans", "Bold Italic"},
      {"arial", pf::kFontWeightRegular, false, "Liberation Sans", "Regular"},
      {"DejaVu Sans Mono", pf::kFontWeightBold, false, nullptr, nullptr},
      {"Arial Unicode MS", pf::kFontWeightRegular, false, nullptr, nullptr},
      {"No Such Face At All", pf::kFontWeightRegular, false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    pf::FontMatch m;
    ASSERT_TRUE(pf::find_font(c.name, c.weight, c.italic, &m)) << c.name;
    std::string want = c.family ? std::string(c.family) + "|" + c.style : "";
    if (!c.family) {
      want = fc_match(std::string(c.name) + ":weight=" + (c.weight == pf::kFontWeightBold ? "200" : "80") +
                      ":slant=" + (c.italic ? "100" : "0") + ":scalable=true");
    }
    EXPECT_EQ(m.family + "|" + m.style, want) << c.name;
    EXPECT_EQ(m.weight, c.weight) << c.name;
    EXPECT_EQ(m.italic, c.italic) << c.name;
    EXPECT_NE(pf::open_font(m, 20, pf::FontHeight::kCell), nullptr) << c.name;
  }
}

// A font of a given cell height has that ascent plus descent.
TEST(FontService, TheCellHeightIsAscentPlusDescent) {
  pf::FontMatch m;
  ASSERT_TRUE(pf::find_font("Arial", pf::kFontWeightRegular, false, &m));
  for (int h : {7, 20, 51}) {
    auto f = pf::open_font(m, h, pf::FontHeight::kCell);
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->metrics().ascent + f->metrics().descent, h, 1) << h;
    EXPECT_GT(f->metrics().internal_leading, 0) << h;
  }
}

class SystemFont : public vk::test::ScreenPlot {
 protected:

  // The box of the pixels that differ from the background.
  struct Box {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
  };
  Box lit_box() {
    const pf::Bitmap& b = *s->current_bitmap;
    const std::uint32_t bg = b.get_pixel(0, 0);
    Box box;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        if (b.get_pixel(x, y) != bg) {
          box.x1 = std::min(box.x1, x), box.y1 = std::min(box.y1, y);
          box.x2 = std::max(box.x2, x), box.y2 = std::max(box.y2, y);
        }
    return box;
  }
  void clear() {
    erase();
    sendbf();
  }
};

// The face of a name: "Bold" and "Italic" in it choose weight and slant;
// "Arial" (not with "Unicode"), "Courier" and "Times" in it name those
// faces; any other name is asked for as it stands.
TEST_F(SystemFont, WinfntFollowsTheFaceRules) {
  struct Case {
    const char* name;
    const char* family;
    const char* style;
  };
  const Case cases[] = {
      {"Arial Bold", "Liberation Sans", "Bold"},
      {"Times New Roman Italic", "Liberation Serif", "Italic"},
      {"Courier New Bold Italic", "Liberation Mono", "Bold Italic"},
      {"Arial Unicode MS", nullptr, nullptr},
      {"DejaVu Serif", "DejaVu Serif", "Book"},
  };
  for (const Case& c : cases) {
    const std::string out = vk::test::stdout_of([&] { winfnt(c.name); });
    EXPECT_EQ(out, "") << c.name;
    EXPECT_EQ(ctx->font_kind, 2) << c.name;
    EXPECT_STREQ(ctx->font_name, c.name);
    const std::string want = c.family ? std::string(c.family) + "|" + c.style : fc_match(std::string(c.name) + ":scalable=true");
    EXPECT_EQ(s->font_match.family + "|" + s->font_match.style, want) << c.name;
  }
}

// Widths: tenths of a pixel, a monospaced face gives every character the
// same, a proportional one does not; a width beyond 16 bits is clamped.
TEST_F(SystemFont, TheWidthTableHoldsTenthsOfAPixel) {
  height(40);
  winfnt("Courier");
  const int w_i = ctx->width_table['i' - 32], w_m = ctx->width_table['M' - 32];
  EXPECT_EQ(w_i, w_m);
  EXPECT_EQ(w_i % 10, 0);
  EXPECT_GT(w_i, 0);
  winfnt("Arial");
  EXPECT_LT(ctx->width_table['i' - 32], ctx->width_table['M' - 32]);
  // The text advances by the table: the length of a text in plot units.
  EXPECT_NEAR(nlmess("MM"), 2 * ctx->width_table['M' - 32] / (10 * ctx->device_scale) + 0.1 * 40, 2);
  height(10000);  // the font follows the height
  EXPECT_EQ(ctx->font_kind, 2);
  EXPECT_EQ(ctx->width_table['W' - 32], 32767);
}

// A text turned by 90 degrees covers the box of the unturned text turned:
// the width and height change places, and it runs up from its start.
TEST_F(SystemFont, ARotatedTextTurnsItsBox) {
  color("WHITE");
  height(60);
  winfnt("Arial");
  messag("HHHH", 400, 1000);
  sendbf();
  const Box flat = lit_box();
  ASSERT_GT(flat.width(), flat.height());
  clear();
  angle(90);
  messag("HHHH", 400, 1000);
  sendbf();
  const Box up = lit_box();
  EXPECT_NEAR(up.width(), flat.height(), 2);
  EXPECT_NEAR(up.height(), flat.width(), 2);
  EXPECT_LT(up.y1, flat.y1);  // it runs upwards from the start
  EXPECT_EQ(s->win_text_angle, 90);
}

TEST_F(SystemFont, HwfontSelectsTimesNewRomanOnScreens) {
  hwfont();
  EXPECT_EQ(ctx->font_kind, 2);
  EXPECT_STREQ(ctx->font_name, "Times New Roman");
  EXPECT_EQ(s->font_match.family, "Liberation Serif");
}

TEST_F(SystemFont, X11FontsAreRefused) {
  const std::string out = vk::test::stdout_of([] { x11fnt("fixed", "STAN"); });
  EXPECT_NE(out.find("Warning 154: X11 fonts cannot be used"), std::string::npos) << out;
  EXPECT_EQ(ctx->font_kind, 0);
}

TEST(SystemFontOnFiles, PostScriptHasNoWindowFonts) {
  const std::string out = vk::test::on_file_device("POST", [] {
    psfont("Helvetica");
    winfnt("Arial");
    EXPECT_EQ(vk::qqcurctx()->font_kind, 1);
  });
  EXPECT_NE(out.find("Warning 153: Window fonts cannot be used"), std::string::npos) << out;
}

}  // namespace
