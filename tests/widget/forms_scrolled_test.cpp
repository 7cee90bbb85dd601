// Forms while they run: a scrolled form taller than the screen moved by its
// scroll bar and by the wheel, the resize callback of a form, the wheel
// and click callbacks of a draw widget, and the forms' background bitmap.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs_support.h"

namespace vk::test {
namespace {

class FormsRunning : public Dialogs {
 protected:
  // The inner window's offset in the frame of a scrolled form.
  static int inner_top() {
    int x = 0, y = 0;
    const pf::WindowId inner = static_cast<pf::WindowId>(gwgxid(1));
    pf::map_point(inner, pf::parent(inner), &x, &y);
    return y;
  }
};

std::vector<std::vector<int>>& calls() {
  static std::vector<std::vector<int>> said;
  return said;
}

TEST_F(FormsRunning, ScrolledFormMovesByBarAndWheel) {
  swgtyp("SCRO", "MAIN");
  wgini("VERT");
  for (int i = 0; i < 80; ++i) wglab(1, ("line " + std::to_string(i)).c_str());
  const pf::WindowId inner = static_cast<pf::WindowId>(gwgxid(1));
  const pf::WindowId frame = pf::parent(inner);
  ASSERT_NE(frame, 0u);
  std::vector<int> tops;
  int inner_height = 0, frame_height = 0;
  auto note = [&] { tops.push_back(inner_top()); };
  probe([&] {
    inner_height = pf::client_rect(inner).bottom;
    frame_height = pf::client_rect(frame).bottom;
    note();
    pf::headless_inject(frame, pf::kMsgVScroll, pf::kScrollPageDown, 0);
    probe([&] {
      note();
      pf::headless_inject(frame, pf::kMsgVScroll, pf::kScrollThumbPosition | (100 << 16), 0);
      probe([&] {
        note();
        // Two notches away from the user over a label: six lines back up.
        pf::headless_inject(frame, pf::kMsgMouseWheel, static_cast<pf::WParam>(2 * 120) << 16, pf::pack_xy(50, 50));
        probe([&] {
          note();
          pf::headless_inject(frame, pf::kMsgMouseWheel, static_cast<pf::WParam>(-120) << 16, pf::pack_xy(50, 50));
          probe(note);
        });
      });
    });
  });
  wgfin();
  ASSERT_GT(inner_height, 1024);  // taller than the screen
  const int extent = inner_height - frame_height;
  // Positions 0, 10 (a page), 100 (the thumb), 94 (wheel up), 97 (down).
  std::vector<int> expected;
  for (int p : {0, 10, 100, 94, 97}) expected.push_back(-(p * extent / 100));
  EXPECT_EQ(tops, expected);
}

TEST_F(FormsRunning, ResizeCallbackOfTheForm) {
  calls().clear();
  wgini("VERT");
  wglab(1, "resize me");
  swgcb2(1, [](int id, int w, int h) { calls().push_back({id, w, h}); });
  const pf::WindowId form = static_cast<pf::WindowId>(gwgxid(1));
  probe([&] {
    const pf::Rect r = pf::client_rect(form);
    // The same size: no call. A drag: one call at its end.
    pf::headless_inject(form, pf::kMsgSize, pf::kSizeRestored, pf::pack_xy(r.right, r.bottom));
    pf::headless_inject(form, pf::kMsgSize, pf::kSizeRestored, pf::pack_xy(300, 200));
    pf::headless_inject(form, pf::kMsgSize, pf::kSizeRestored, pf::pack_xy(320, 210));
    pf::headless_inject(form, pf::kMsgExitSizeMove, 0, 0);
    // Maximised, then restored: a call each, at once.
    pf::headless_inject(form, pf::kMsgSize, pf::kSizeMaximized, pf::pack_xy(1000, 800));
    pf::headless_inject(form, pf::kMsgSize, pf::kSizeRestored, pf::pack_xy(320, 210));
  });
  wgfin();
  EXPECT_EQ(calls(), (std::vector<std::vector<int>>{{1, 320, 210}, {1, 1000, 800}, {1, 320, 210}}));
}

TEST_F(FormsRunning, WheelAndClickCallbacksOfADrawWidget) {
  calls().clear();
  wgini("VERT");
  wglab(1, "above");
  const int draw = wgdraw(1);
  swgcb3(draw, [](int id, int v) { calls().push_back({id, v}); });
  swgcbk(draw, [](int id) { calls().push_back({id}); });
  int x = 0, y = 0;
  position(draw, &x, &y);
  const pf::WindowId form = static_cast<pf::WindowId>(gwgxid(1));
  pf::headless_inject(form, pf::kMsgMouseWheel, static_cast<pf::WParam>(120) << 16, pf::pack_xy(x + 5, y + 5));
  pf::headless_inject(form, pf::kMsgMouseWheel, static_cast<pf::WParam>(-240) << 16, pf::pack_xy(x + 5, y + 5));
  pf::headless_inject(form, pf::kMsgLButtonDown, 0, pf::pack_xy(x + 5, y + 5));
  pf::headless_inject(form, pf::kMsgLButtonUp, 0, pf::pack_xy(x + 5, y + 5));
  // The wheel over the label reaches no callback.
  pf::headless_inject(form, pf::kMsgMouseWheel, static_cast<pf::WParam>(120) << 16, pf::pack_xy(x + 5, 2));
  wgfin();
  EXPECT_EQ(calls(), (std::vector<std::vector<int>>{{draw, 1}, {draw, -1}, {draw}}));
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

class FormsBackground : public Dialogs {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("velkor_back_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    Dialogs::TearDown();
  }
  std::filesystem::path dir_;
};

TEST_F(FormsBackground, BitmapTilesTheFormAroundItsWidgets) {
  // A 4 x 2 tile written by PIL: the colour of pixel (x, y) is
  // (40 x + 10, 100 y + 20, 200).
  const std::string bmp = (dir_ / "tile.bmp").string();
  const CommandResult made = run_command(
      "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.new('RGB', (4, 2)); "
      "[im.putpixel((x, y), (40 * x + 10, 100 * y + 20, 200)) for x in range(4) for y in range(2)]; "
      "im.save(sys.argv[1])\" " + quoted(bmp));
  ASSERT_EQ(made.status, 0) << made.output;
  swgopt(bmp.c_str(), "BACK");
  EXPECT_TRUE(boxes().empty());
  wgini("VERT");
  wglab(1, "label");
  pf::Bitmap shown;
  int strip = 0;
  const pf::WindowId form = static_cast<pf::WindowId>(gwgxid(1));
  probe([&] {
    strip = pf::nonclient_top(form);
    pf::update_window(form);
    if (const pf::Bitmap* b = pf::headless_screen(form)) shown = *b;
  });
  wgfin();
  ASSERT_GT(shown.width, 0);
  // The window's client area starts below the menu strip in the composed
  // image; the bottom inset, below the label.
  int checked = 0;
  for (int y = shown.height - 4; y < shown.height; ++y)
    for (int x = 0; x < 8; ++x, ++checked) {
      const int cy = y - strip;
      const std::uint32_t want = pf::rgb(40 * (x % 4) + 10, 100 * (cy % 2) + 20, 200);
      ASSERT_EQ(shown.get_pixel(x, y), want) << x << ", " << y;
    }
  EXPECT_EQ(checked, 32);
}

TEST_F(FormsBackground, UnreadableFilesGiveTheBox) {
  const std::string truncated = (dir_ / "bad.bmp").string();
  std::ofstream(truncated, std::ios::binary) << std::string("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00"
                                                            "\xff\xff\xff\x7f\xff\xff\xff\x7f\x01\x00\x18\x00", 30);
  const std::string png_file = (dir_ / "not.bmp").string();
  std::ofstream(png_file) << "not an image at all";
  for (const std::string& file : {truncated, png_file, (dir_ / "missing.bmp").string()}) {
    boxes().clear();
    swgopt(file.c_str(), "BACK");
    EXPECT_EQ(boxes(), std::vector<std::string>{"swgopt: >>>> Cannot load bitmap file!"}) << file;
    EXPECT_EQ(state()->has_back_bitmap, 0);
  }
}

}  // namespace
}  // namespace vk::test
