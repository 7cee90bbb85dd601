// Tests of the screen driver in headless mode: window geometry, titles,
// the multi-window routines, pixel-exact drawing into the backing bitmap,
// the waits ended by injected events, the window callback and the options.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/context.h"
#include "raster/device_record.h"
#include "device/driver.h"
#include "device/primitives.h"
#include "pen/marks.h"
#include "device/screen_state.h"
#include "device/window_options.h"
#include "platform/window.h"
#include "support/fresh_context.h"
#include "velorc.h"

namespace vk {
// A const object at namespace scope has internal linkage unless it is declared extern, so this
// declaration is what lets the tests reach the driver table defined elsewhere.
extern const DeviceDriver kScreenDriver;
}

namespace {

namespace pf = vk::platform;
using vk::PlotContext;
using vk::ScreenState;

// Read as screen width and height, bits per pixel, frame thickness across and down, and caption
// height. The expected positions and sizes in the tests below are worked out from these numbers,
// so changing one of them shifts those expectations.
constexpr pf::Metrics kMetrics{1200, 900, 32, 4, 4, 20};
constexpr std::uint32_t kWhite = pf::rgb(255, 255, 255);

// Runs every test against the in-memory presenter with a context of its own. SetUp opens no
// window; a test calls open() or a driver routine first, and until then the helpers that go
// through the device record have nothing to read.
class Screen : public vk::test::FreshContext {
 protected:
  void SetUp() override {
    FreshContext::SetUp();
    pf::set_headless(true);
    pf::headless_reset();
    // The metrics follow the reset, in the same order as in the page-end test, which sets them
    // again after each reset of its own.
    pf::headless_set_metrics(kMetrics);
    ctx = vk::qqgetctx(0, 0, "test");
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    // A record exists only when the test opened a device. It is released while the context is
    // still alive, before the base class tears down, and level 0 is the state that velfin leaves
    // as well.
    if (ctx->device_record) vk::qqwfree(ctx, ctx->device_record);
    ctx->level = 0;
    pf::headless_reset();
    FreshContext::TearDown();
  }

  // What velini does for a screen device, with a landscape A4 page.
  void open(int device, int page_w = 2969, int page_h = 2099) {
    // The fields are filled by hand because the driver takes the page, the scale and the wanted
    // window size from the context. Opening again after a close is allowed, and the loops below
    // rely on it.
    ctx->device_number = device;
    ctx->page_width = page_w;
    ctx->page_height = page_h;
    ctx->scale_factor = 1.0f;
    ctx->plot_window_width = 853;
    ctx->plot_window_height = 603;
    // ASSERT_EQ needs a function that returns void, and a failure leaves only open(), not the test
    // that called it.
    ASSERT_EQ(vk::kScreenDriver.open(ctx), 0);
    ctx->level = 1;
    std::int32_t grey[256];
    // Index i becomes the grey (i, i, i): 0 is black and 255 is 0xFFFFFF, the white that lit()
    // counts by default. Entry 1 is then replaced by red, so the tests draw with 1 for red and 255
    // for white.
    for (int i = 0; i < 256; ++i) grey[i] = i * 0x010101;
    grey[1] = 0xFF0000;  // red
    vk::qqwvlt(ctx, 1, grey);
  }

  ScreenState* s() { return ctx->device_record->screen_state; }
  // Windows are numbered from 1 and slots from 0, so window 3 is slots[2]. The slot is looked up
  // at each call, so the result stays right after a window has been closed and reopened.
  pf::WindowId window(int n = 1) { return s()->slots[n - 1].slot_window; }
  const pf::Bitmap& bitmap(int n = 1) { return *s()->slots[n - 1].slot_bitmap; }
  std::uint32_t px(int x, int y) { return bitmap().get_pixel(x, y); }
  // Counts exact matches over the whole bitmap of window 1, so an expected count also fails when a
  // stray pixel appears far from the drawn shape.
  int lit(std::uint32_t c = kWhite) {
    int n = 0;
    for (int y = 0; y < bitmap().height; ++y)
      for (int x = 0; x < bitmap().width; ++x) n += bitmap().get_pixel(x, y) == c;
    return n;
  }

  PlotContext* ctx = nullptr;
};

// ----------------------------------------------------------------- windows

TEST_F(Screen, WindowsAreSizedAndPlacedFromTheScreenMetrics) {
  // Screen 1200 x 900, frame 4 x 4, caption 20; outer = client + 8, + 28.
  struct Case {
    // The position x, y belongs to the outer window and the size w, h to its client area. For
    // device 72, 2 * 1200 / 3 = 800 wide and 800 * 2099 / 2969 = 566 high; the outer window is 808
    // x 594, which leaves 1200 - 808 = 392 and 900 - 594 = 306 for its corner at the lower right.
    int device, page_w, page_h;
    int x, y, w, h;
  } cases[] = {
      {72, 2969, 2099, 392, 306, 800, 566},   // 2W/3 wide, at the lower right
      {80, 2969, 2099, 0, 29, 1192, 843},     // W - 2F wide
      {74, 2099, 2969, 0, 0, 424, 600},       // upright page: 2H/3 high, top left
      {76, 2969, 2099, 196, 153, 800, 566},   // centred
      {77, 2969, 2099, 79, 79, 800, 566},     // staggered by W/16 and H/16
  };
  for (const Case& c : cases) {
    open(c.device, c.page_w, c.page_h);
    // Devices 72 to 77 open the window of their own number, so 74 is found in slot 3 and 77 in
    // slot 6, while 80 uses window 1.
    const int slot = c.device == 80 ? 1 : c.device - 71;
    const pf::Rect wr = pf::window_rect(window(slot));
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height
    // themselves.
    const pf::Rect cr = pf::client_rect(window(slot));
    EXPECT_EQ(wr.left, c.x) << c.device;
    EXPECT_EQ(wr.top, c.y) << c.device;
    EXPECT_EQ(cr.right, c.w) << c.device;
    EXPECT_EQ(cr.bottom, c.h) << c.device;
    EXPECT_EQ(ctx->device_record->area_width, c.w);
    // Each device has to start without the window of the one before it, since all cases share one
    // context.
    vk::qqwclose(ctx, ctx->device_record);
  }
}

TEST_F(Screen, APopupWindowHasNoFrameAndAGivenSizeIsCutToTheScreen) {
  ctx->device_number = 72;
  int depth, w, h;
  // Calls the opening routine below the driver, which returns the size it settled on through w and
  // h. Without a frame or caption the client area may fill the whole screen, so 5000 x 5000
  // becomes 1200 x 900 rather than 1192 x 872.
  ASSERT_EQ(vk::qqwopen(ctx, 72, 2969, 2099, 2, 0, 0, 5000, 5000, &depth, 0, &w, &h, 0, 100), 0);
  EXPECT_EQ(w, 1200);
  EXPECT_EQ(h, 900);
  EXPECT_EQ(pf::title(window()), " ");
  EXPECT_EQ(depth, 32);
}

TEST_F(Screen, AOnePixelWindowGivesAPositiveScale) {
  ctx->window_mode = 2;
  ctx->device_number = 72;
  ctx->page_width = 2969;
  ctx->page_height = 2099;
  // One pixel has no distance between its first and last column, so a scale taken from width - 1
  // would be 0. Plot coordinates are converted with this scale, hence the demand that it stays
  // positive.
  ctx->plot_window_width = 1;
  ctx->plot_window_height = 1;
  ASSERT_EQ(vk::kScreenDriver.open(ctx), 0);
  EXPECT_GT(ctx->device_scale, 0.0f);
}

TEST_F(Screen, SeveralWindowsWarnAndKeepTheirTitles) {
  open(72);
  EXPECT_EQ(pf::title(window()), "VELKOR 1 / Working");
  // The four refused calls only warn and change nothing: the second opnwin(2) finds the window
  // open, window 1 may not be closed, and windows 5 and 6 were never opened. Window 2 therefore
  // stays selected afterwards.
  const std::string out = vk::test::stdout_of([] {
    opnwin(2);
    opnwin(2);
    clswin(1);
    clswin(5);
    selwin(6);
  });
  EXPECT_NE(out.find("Warning 133: Window 2 is already open in opnwin"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 134: The Main Window 1 cannot be closed in clswin"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 135: Window 5 is not open in clswin"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 135: Window 6 is not open in selwin"), std::string::npos) << out;
  EXPECT_EQ(winid(), 2);
  // The suffix " / Working" marks the selected window and moves with the selection, so window 1
  // lost it when window 2 was opened.
  EXPECT_EQ(pf::title(window(1)), "VELKOR 1");
  EXPECT_EQ(pf::title(window(2)), "VELKOR 2 / Working");
  // Applies to the selected window, number 2. A title set by the user carries no suffix, so the
  // later selwin(1) leaves it as it is.
  wintit("my own plot");
  selwin(1);
  EXPECT_EQ(winid(), 1);
  EXPECT_EQ(pf::title(window(2)), "my own plot");
  EXPECT_EQ(pf::title(window(1)), "VELKOR 1 / Working");
  clswin(2);
  EXPECT_FALSE(vk::qqwisopen(ctx, 2));
}

TEST_F(Screen, PagwinGivesOpnwinItsPage) {
  open(72);
  // The page is kept as its last coordinate, one less than the size: 640 x 480 gives 639 and 479.
  // It takes effect when opnwin creates the window and is stored in that window's slot too, index
  // 2 for window 3.
  pagwin(640, 480);
  opnwin(3);
  EXPECT_EQ(ctx->page_width, 639);
  EXPECT_EQ(ctx->page_height, 479);
  EXPECT_EQ(s()->win_page_w[2], 639);
}

// ----------------------------------------------------------------- drawing

TEST_F(Screen, PolylinesDrawBothEndPixels) {
  open(72);
  vk::qqwcolour(ctx, 255);
  // The last argument is the pen: 3 moves to the point and 2 draws to it.
  vk::qqwline(ctx, 10, 10, 2);  // a draw without a move: ignored
  vk::qqwline(ctx, 10, 10, 3);
  vk::qqwline(ctx, 10, 10, 2);  // the same point again adds nothing
  vk::qqwline(ctx, 20, 10, 2);
  // qqwline only collects points, so the pixels are checked after a flush has drawn them.
  vk::qqwflush(ctx, 1);
  EXPECT_EQ(px(10, 10), kWhite);
  EXPECT_EQ(px(20, 10), kWhite);
  EXPECT_EQ(px(21, 10), 0u);
  // Both ends count: columns 10 to 20 are 20 - 10 + 1 = 11 pixels.
  EXPECT_EQ(lit(), 11);
  // A full buffer is drawn and continues from its last point.
  for (int i = 0; i < 150; ++i) vk::qqwline(ctx, 100 + i, 200, i == 0 ? 3 : 2);
  vk::qqwflush(ctx, 1);
  // The points run over columns 100 to 249 and light each once. A gap where one buffer ends and
  // the next begins would make the count fall short of 150.
  EXPECT_EQ(lit(), 11 + 150);
}

TEST_F(Screen, FillsTrianglesAndSymbolsArePixelExact) {
  open(72);
  // The arguments are x, y, width, height and colour. A width of 0 draws nothing, whatever the
  // height.
  vk::qqwrfill(ctx, 5, 5, 0, 10, 255);
  EXPECT_EQ(lit(), 0);
  vk::qqwrfill(ctx, 5, 5, 3, 2, 255);
  EXPECT_EQ(lit(), 6);
  // The far corner of columns 5 to 7 and rows 5 to 6: the fill covers exactly width times height
  // pixels, with no extra edge.
  EXPECT_EQ(px(7, 6), kWhite);
  vk::qqwclear(ctx);
  EXPECT_EQ(lit(), 0);
  // Three vertices on one column: the vertical line between the extremes.
  const int tx[3] = {30, 30, 30}, ty[3] = {40, 31, 35};
  vk::qqwtri(ctx, tx, ty, 255);
  // The vertices come unsorted, 40, 31, 35, and rows 31 to 40 make 10 pixels with both extremes
  // included.
  EXPECT_EQ(lit(), 10);
  EXPECT_EQ(px(30, 31), kWhite);
  EXPECT_EQ(px(30, 40), kWhite);
  vk::qqwclear(ctx);
  // Symbol 0 of size 8: the square outline from x - 4 to x + 4.
  vk::qqwcolour(ctx, 255);
  vk::qqwsymb(ctx, 0, 50, 50, 8);
  // The square spans 9 pixels, 46 to 54, so its outline has 4 * 8 = 32 of them, each corner
  // counted once.
  EXPECT_EQ(lit(), 32);
  EXPECT_EQ(px(46, 46), kWhite);
  EXPECT_EQ(px(54, 54), kWhite);
  EXPECT_EQ(px(50, 50), 0u);
  vk::qqwsymb(ctx, 16, 50, 50, 8);  // filled
  // No clear is needed in between: the filled square, 9 * 9 = 81, covers the outline drawn before.
  EXPECT_EQ(lit(), 81);
}

TEST_F(Screen, EightBitDisplaysMapIndicesIntoTheirPalette) {
  // Must come before open, where the bitmap and the palette mode are chosen from the display's
  // depth.
  pf::headless_set_metrics({1200, 900, 8, 4, 4, 20});
  open(72);
  EXPECT_EQ(s()->palette_mode, 1);
  EXPECT_EQ(bitmap().bits, 8);
  vk::qqwcolour(ctx, 1);
  const std::int32_t c1 = s()->colour;
  vk::qqwcolour(ctx, 2);
  // Table colours 1 and 2 share one palette entry here. The high byte 1 marks the value as a
  // palette index rather than a colour, and the low part names entry 1.
  EXPECT_EQ(s()->colour, c1);
  EXPECT_EQ(s()->colour, 0x01000001);
  vk::qqwpoint(ctx, 3, 3, 1);
  // row() gives the stored byte, the palette index, while px() looks the colour up in the palette.
  EXPECT_EQ(bitmap().row(3)[3], 1);
  EXPECT_EQ(px(3, 3), pf::rgb(255, 0, 0));  // palette entry 1 holds table colour 1
}

TEST_F(Screen, NearestColourKeepsTheBackgroundEntry) {
  open(72);
  vk::DeviceRecord* r = ctx->device_record;
  // Makes entry 0 white like entry 255. With two exact matches the search must give the
  // background, 0, and not the later one. The next query has no exact match: (250, 0, 0) is only 5
  // away from the red of entry 1.
  r->table_red[0] = r->table_green[0] = r->table_blue[0] = 255;
  EXPECT_EQ(vk::qqwrgbix(r, 255, 255, 255), 0);
  EXPECT_EQ(vk::qqwrgbix(r, 250, 0, 0), 1);
}

// ------------------------------------------------------ the window's pixels

TEST_F(Screen, RectanglesAreReadTopDownOrBottomUp) {
  open(72);
  vk::qqwrfill(ctx, 5, 6, 3, 2, 1);  // red: columns 5..7, rows 6..7
  const std::uint8_t k = 0, r = 255;
  struct Case {
    const char* name;
    int y, height;
    std::vector<std::uint8_t> rows;  // red, green, blue of columns 4 and 5, row by row
  };
  // A negative height reads upwards from row y, so the second case stores rows 8, 7, 6 and the
  // first rows 5, 6, 7. Both begin with the black row next to the red rectangle, which is why
  // their bytes agree.
  const Case cases[] = {
      {"downwards from row 5", 5, 3, {k, k, k, k, k, k, k, k, k, r, k, k, k, k, k, r, k, k}},
      {"upwards ending at row 8", 8, -3, {k, k, k, k, k, k, k, k, k, r, k, k, k, k, k, r, k, k}},
      {"outside the window", -2, 1, {k, k, k, k, k, k}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The filler 7 is neither black nor red, so a byte the routine leaves unwritten shows up. Rows
    // outside the window must be written as black too.
    std::vector<std::uint8_t> got(c.rows.size(), 7);
    vk::qqwgetrw(ctx, got.data(), 4, c.y, 2, c.height, 1);
    EXPECT_EQ(got, c.rows);
  }
  std::uint8_t index[2] = {9, 9};
  // With a last argument of 0 each pixel takes one byte, its index in the colour table, instead of
  // three bytes of red, green and blue.
  vk::qqwgetrw(ctx, index, 4, 7, 2, 1, 0);
  EXPECT_EQ(index[0], 0);
  EXPECT_EQ(index[1], 1);
}

TEST_F(Screen, ImageExportsCopyTheWindow) {
  open(72);
  vk::qqwrfill(ctx, 5, 6, 3, 2, 1);
  vk::qqwcolour(ctx, 255);
  vk::qqwline(ctx, 0, 20, 3);
  vk::qqwline(ctx, 40, 20, 2);  // still in the polyline buffer: the export flushes it
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char dir[] = "/tmp/screen_export_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string png = std::string(dir) + "/window.png", img = std::string(dir) + "/window.img";
  EXPECT_EQ(vk::test::stdout_of([&] { rpng(png.c_str()); }), "");
  std::FILE* f = std::fopen(png.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char signature[8] = {};
  EXPECT_EQ(std::fread(signature, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8), 0);
  // The raw image keeps every pixel: written, the window cleared, read back.
  EXPECT_EQ(vk::test::stdout_of([&] { rimage(img.c_str()); }), "");
  // Clearing first makes sure that what is counted afterwards came from the file and not from the
  // earlier drawing.
  vk::qqwclear(ctx);
  ASSERT_EQ(lit(pf::rgb(255, 0, 0)), 0);
  EXPECT_EQ(vk::test::stdout_of([&] { wimage(img.c_str()); }), "");
  EXPECT_EQ(lit(pf::rgb(255, 0, 0)), 6);
  EXPECT_EQ(px(7, 7), pf::rgb(255, 0, 0));
  EXPECT_EQ(px(40, 20), kWhite);
  // The white line covers columns 0 to 40, 41 pixels; they can only be in the file if the export
  // flushed the polyline first.
  EXPECT_EQ(lit(), 41);
  std::remove(png.c_str());
  std::remove(img.c_str());
  rmdir(dir);
}

// A raw image is read into the window only from a regular file: a folder
// or a device cannot be opened (warning 36), as on a raster device.
TEST_F(Screen, ImagesAreReadOnlyFromRegularFiles) {
  open(72);
  char dir[] = "/tmp/screen_import_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // The cast gives both list elements one type, which the loop's initializer list needs. Reading
  // /dev/zero would never meet an end of file, so it has to be refused at opening.
  for (const char* name : {static_cast<const char*>(dir), "/dev/zero"}) {
    const std::string out = vk::test::stdout_of([&] { wimage(name); });
    EXPECT_NE(out.find("Warning 36:"), std::string::npos) << name << ": " << out;
  }
  rmdir(dir);
}

// ------------------------------------------------------------------- waits

TEST_F(Screen, PageEndTitlesAndWaits) {
  // The code is the page-end mode given to qqwend, the title is what the window shows afterwards
  // (null where it is gone), and stays tells whether the window outlives the call.
  struct Case {
    int code;
    const char* title;
    bool stays;
  } cases[] = {
      {2, "VELKOR 1", true},                                        // NONE: no wait
      {1, "VELKOR 1 / Click MB2 to continue ...", true},             // NOER
      {11, "VELKOR 1 / Click MB2 or RETURN to continue ...", true},  // NOER + RETU
      {25, "VELKOR 1 / Press ESC to continue ...", true},            // NOMB + ESCA
      {0, nullptr, false},                                          // FULL: MB2 closes
  };
  for (const Case& c : cases) {
    open(72);
    // Queued in advance, because a headless wait does not block: it takes the injected events and
    // ends once none is left.
    pf::headless_inject(window(), pf::kMsgRButtonUp, 0, 0);
    vk::qqwend(ctx, c.code);
    EXPECT_EQ(vk::qqwisopen(ctx, 1) != 0 || s()->slots[0].kept, c.stays) << c.code;
    if (c.title) {
      EXPECT_EQ(pf::title(window()), c.title) << c.code;
    }
    EXPECT_EQ(s()->wait_mode, 10);
    // Mode 2 does not wait, so the click is still queued; the other modes have taken it.
    EXPECT_EQ(pf::headless_pending(), c.code == 2 ? 1 : 0) << c.code;
    vk::qqwclose(ctx, ctx->device_record);
    // Drops the click that mode 2 left behind, which would otherwise end the next case's wait.
    pf::headless_reset();
    pf::headless_set_metrics(kMetrics);
  }
}

TEST_F(Screen, NomodeButtonLeavesTheKeyToEndTheWait) {
  open(72);
  pf::headless_inject(window(), pf::kMsgRButtonUp, 0, 0);
  pf::headless_inject(window(), pf::kMsgKeyDown, pf::kKeyReturn, 0);
  // A marker behind RETURN: if the wait ended at the button, two events would remain, and if it
  // ran past RETURN, none.
  pf::headless_inject(window(), pf::kMsgChar, 'x', 0);
  vk::qqwend(ctx, 15);  // NOMB + RETU
  EXPECT_EQ(pf::title(window()), "VELKOR 1 / Press RETURN to continue ...");
  EXPECT_EQ(pf::headless_pending(), 1);  // the wait ended at RETURN
  EXPECT_EQ(s()->key, 6);
}

TEST_F(Screen, DelayedPageEndSleepsAndClosesWithACap) {
  open(72);
  // The number packs a mode in its last digit and a delay in milliseconds above it: 4 + 10 * 3000
  // = 30004 sleeps 3000 ms. Headless mode records the sleep, and no event is needed for the window
  // to close.
  vk::qqwend(ctx, 4 + 10 * 3000);
  EXPECT_EQ(pf::headless_last_sleep(), 3000);
  EXPECT_FALSE(s()->opened);
  open(72);
  // The sum, 2000000004, still fits a 32-bit int, so it is the delay itself that is cut to the
  // limit.
  vk::qqwend(ctx, 4 + 10 * 200000000);
  EXPECT_EQ(pf::headless_last_sleep(), vk::kMaxDelayMs);
}

TEST_F(Screen, NewPageWaitEndsAtMB2AndRestoresTheTitle) {
  open(72);
  pf::headless_inject(window(), pf::kMsgRButtonUp, 0, 0);
  // Unlike the page end with code 0, the same click leaves the window open here and only takes the
  // waiting text off the title.
  EXPECT_EQ(vk::qqwnpage(ctx), 0);
  EXPECT_EQ(pf::headless_pending(), 0);
  EXPECT_EQ(pf::title(window()), "VELKOR 1");
  EXPECT_TRUE(vk::qqwisopen(ctx, 1));
}

// The callback has no argument for user data, so it hands its values to the test through this
// global.
struct CallbackArgs {
  int n = 0, x = 0, y = 0, w = 0, h = 0;
} g_args;

void by_reference(int* n, int* x, int* y, int* w, int* h) { g_args = {*n, *x, *y, *w, *h}; }

TEST_F(Screen, AResizeDuringTheWaitEndsItAndReachesTheCallback) {
  open(72);
  // The record stores callbacks under one general function type. Calling through it is valid only
  // after a cast back to the real signature, five int pointers here.
  ctx->device_record->window_callback = reinterpret_cast<void (*)()>(by_reference);
  pf::headless_inject(window(), pf::kMsgSize, pf::kSizeRestored, pf::pack_xy(400, 300));
  pf::headless_inject(window(), pf::kMsgExitSizeMove, 0, 0);
  // Lies behind the end of the resize and must still be pending after qqwend, which shows that the
  // resize ended the wait.
  pf::headless_inject(window(), pf::kMsgChar, 'x', 0);
  vk::qqwend(ctx, 1);  // NOER: the resize ends the wait like MB2
  EXPECT_EQ(pf::headless_pending(), 1);
  // Emptied after the wait, so the values checked below can come only from qqwcbk.
  g_args = {};
  vk::qqwcbk(ctx);
  EXPECT_EQ(g_args.n, 1);
  EXPECT_EQ(g_args.x, 4 + 392);       // frame + window left
  EXPECT_EQ(g_args.y, 20 + 306 + 3);  // caption + top + frame - 1
  EXPECT_EQ(g_args.w, 400);
  EXPECT_EQ(g_args.h, 300);
  // The callback consumes the resize: the mark is back at 0 once it has been reported.
  EXPECT_EQ(ctx->device_record->resized_window, 0);
}

TEST_F(Screen, UpdatesShowTheBackingBitmap) {
  open(72);
  vk::qqwrfill(ctx, 0, 0, 10, 10, 1);
  // Drawing goes to the backing bitmap alone; this call brings it to the shown window.
  vk::qqwupdat(ctx);
  const pf::Bitmap* shown = pf::headless_screen(window());
  ASSERT_NE(shown, nullptr);
  // Every seventh row and column is compared to keep the test short. The corner (9, 9) of the red
  // square is not on that grid and is checked separately.
  for (int y = 0; y < bitmap().height; y += 7)
    for (int x = 0; x < bitmap().width; x += 7) ASSERT_EQ(shown->get_pixel(x, y), px(x, y)) << x << "," << y;
  EXPECT_EQ(shown->get_pixel(9, 9), pf::rgb(255, 0, 0));
}

// ----------------------------------------------------------------- options

TEST_F(Screen, OptionsSetTransparencyPenStyleAndAnswerQueries) {
  int w = 7, h = 7, d = 7;
  // The sevens must be overwritten: without a window the size is reported as 0 x 0, not left
  // alone.
  vk::qqwcaps(ctx, &w, &h, &d, 1);  // before any window
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  open(72);
  // Here the high byte 1 marks an explicit colour with red in the lowest byte, and the table entry
  // for it, 1, is stored beside its components. A value of -1 switches transparency off again.
  vk::pixel_transparent_colour(ctx, 0x01000000 | 0xFF);  // explicit red
  EXPECT_EQ(ctx->device_record->transparent_colour, 1);
  EXPECT_EQ(ctx->device_record->transparent_red, 255);
  vk::pixel_transparent_colour(ctx, -1);
  EXPECT_EQ(ctx->device_record->transparent_colour, -1);
  // The device draws the width: a flat cap keeps the pen's style until the
  // next width change.
  ctx->hw_lines = 1;
  // At scale 1 the width of 3.0 set below is a pen of 3 pixels.
  ctx->device_scale = 1.0f;
  vk::pixel_line_cap(ctx, 0);
  EXPECT_EQ(s()->pen_style_cap, vk::kLineCapFlat);
  EXPECT_EQ(s()->draw_dc.pen().cap, vk::kLineCapSquare);
  vk::pixel_line_width(ctx, 3.0f, true);
  EXPECT_EQ(s()->draw_dc.pen().cap, vk::kLineCapFlat);
  EXPECT_EQ(s()->draw_dc.pen().width, 3);
  vk::qqwcaps(ctx, &w, &h, &d, 1);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 566);
}

TEST_F(Screen, ClippingKeepsDrawingInsideTheRectangle) {
  open(72);
  ctx->device_scale = 1.0f;  // plot units are pixels
  ctx->page_rotation = 0;
  vk::qqpixclip(ctx, 10, 10, 19, 19, 0, 0);
  vk::qqwrfill(ctx, 0, 0, 100, 100, 255);
  // The clip corners are inclusive, so 10 to 19 leaves 10 * 10 = 100 of the 10000 pixels asked
  // for.
  EXPECT_EQ(lit(), 100);
  EXPECT_EQ(px(10, 10), kWhite);
  EXPECT_EQ(px(20, 20), 0u);
}

}  // namespace

// ------------------------------------------------------------------ OpenGL

namespace {

TEST_F(Screen, TheOpenGLDeviceDrawsInSoftware) {
  open(81);
  EXPECT_EQ(pf::title(window()), "VELKOR GL 1 / Working");
  // False tells the caller that the device did not draw the symbol.
  EXPECT_FALSE(vk::kScreenDriver.symbol(ctx, 21, 50, 50, 10));  // circles go to strokes
  vk::qqwcolour(ctx, 255);
  vk::qqwline(ctx, 5, 5, 3);  // no polyline buffer with OpenGL
  vk::qqwline(ctx, 9, 5, 2);
  vk::qqwflush(ctx, 1);
  EXPECT_EQ(lit(), 0);
  // The ends are about 0.22 pixels apart, too short for a line, yet one pixel must still appear.
  vk::qqwglline(ctx, 5, 5, 5.2f, 5.1f);  // shorter than half a pixel: a point
  EXPECT_EQ(lit(), 1);
}

}  // namespace

// ---------------------------------------------------------------- a plot

namespace {

TEST_F(Screen, APlotFromVeliniToVelfinOnTheScreen) {
  // The checks sit inside the lambda because s() needs the device record that velini creates. A
  // failed ASSERT there leaves the lambda, and the checks after it still run.
  const std::string out = vk::test::stdout_of([&] {
    metafl("cons");
    velini();
    ASSERT_EQ(ctx->level, 1);
    ASSERT_TRUE(s()->opened);
    EXPECT_EQ(winid(), 1);
    EXPECT_GT(ctx->device_scale, 0.0f);
    vk::qqdcolour(ctx, 255);
    vk::qqdline(ctx, 100, 100, 3);
    vk::qqdline(ctx, 1000, 100, 2);
    vk::qqdrfill(ctx, 200, 200, 400, 300, 255);
    // Queued before velfin, whose closing wait takes it.
    pf::headless_inject(window(), pf::kMsgRButtonUp, 0, 0);
    velfin();
  });
  EXPECT_EQ(ctx->level, 0);
  EXPECT_FALSE(s()->opened);  // MB2 closed the window
  EXPECT_EQ(pf::headless_pending(), 0);
  EXPECT_EQ(out.find("<<<< Warning"), std::string::npos) << out;
}

// Where no display opens and no headless mode was asked for, the plot says
// once that nothing is shown, rather than ending as if it had been.
TEST_F(Screen, NoDisplayIsReportedOnce) {
  const char* display = std::getenv("DISPLAY");
  // Copied because changing the environment may invalidate the pointer from getenv; afterwards the
  // pointer is only tested for null.
  const std::string kept = display ? display : "";
  unsetenv("DISPLAY");
  pf::set_headless(false);
  pf::headless_reset();
  std::string out;
  // Two plots in one process: the second must not repeat the warning.
  for (int plot = 0; plot < 2; ++plot)
    out += vk::test::stdout_of([&] {
      metafl("XWIN");
      velini();
      velfin();
    });
  // Restored before the checks, so later tests find the display and headless mode as they were,
  // whatever the outcome.
  if (display) setenv("DISPLAY", kept.c_str(), 1);
  pf::set_headless(true);
  const std::string warning = "No display available: screen output is not shown in velini!";
  const std::size_t at = out.find(warning);
  EXPECT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find(warning, at + 1), std::string::npos) << out;
  // The blank after the 1 keeps counts such as 10 from matching.
  EXPECT_NE(out.find("Warnings: 1 "), std::string::npos) << out;
}

}  // namespace
