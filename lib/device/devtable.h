// devtable.h: device keywords, numbers, plot-file extensions and the device
// classes. Every test of a device number against a class goes through the
// ranges named here.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;

namespace dev {
constexpr int kWindow1 = 72;      // screen windows 72-79
constexpr int kScreen = 80;       // the standard screen
constexpr int kOpenGL = 81;
constexpr int kConsole = 101;     // keyword CONS; stored as kScreen
constexpr int kGksvel = 201;
constexpr int kGksvelAlt = 250;   // treated like GKSVEL by the colour primitive
constexpr int kCgm = 211;
constexpr int kWmf = 221;
constexpr int kEmf = 231;
constexpr int kHpgl = 401;        // 401 plotter, 402-405 A4..A1
constexpr int kHpglA1 = 405;
constexpr int kPost = 501;
constexpr int kPscl = 502;
constexpr int kEps = 503;
constexpr int kPs = 504;
constexpr int kPdf = 511;
constexpr int kTiff = 601;
constexpr int kImag = 602;
constexpr int kVirt = 603;
constexpr int kPng = 604;
constexpr int kPpm = 605;
constexpr int kBmp = 606;
constexpr int kGif = 607;
constexpr int kJava = 701;
constexpr int kSvg = 801;
constexpr int kIpe = 802;

// Class tests, each the range the device layer switches on.
constexpr bool is_screen_below_file(int n) { return n < 201; }     // most primitives
constexpr bool is_screen_not_file(int n) { return n < 101; }       // velini, qqdvlt
constexpr bool is_real_screen(int n) { return n < 100; }           // qqdfill, qqdrect, qqdsymb
constexpr bool is_gdi_screen(int n) { return n >= 72 && n <= 80; }
constexpr bool is_opengl(int n) { return n == kOpenGL; }
constexpr bool is_gksvel(int n) { return n == kGksvel; }
constexpr bool is_gksvel_colour(int n) { return n == kGksvel || n == kGksvelAlt; }
constexpr bool is_cgm(int n) { return n == kCgm; }
constexpr bool is_wmf_emf(int n) { return n == kWmf || n == kEmf; }
constexpr bool is_hpgl_wide(int n) { return n >= 301 && n <= 500; }  // qqdcolor, qqdline
constexpr bool is_hpgl_fill(int n) { return n >= 401 && n <= 500; }  // qqdrfill
constexpr bool is_pdf(int n) { return n == kPdf; }
constexpr bool is_postscript(int n) { return n >= 501 && n <= 600 && n != kPdf; }
constexpr bool is_postscript_epilogue(int n) { return n >= 501 && n <= 510; }
constexpr bool is_postscript_family(int n) { return n >= 501 && n <= 600; }  // PostScript and PDF
constexpr bool is_raster(int n) { return n >= 601 && n <= 700; }
constexpr bool is_java(int n) { return n == kJava; }
constexpr bool is_svg(int n) { return n == kSvg; }
// Devices that take pixel images drawn into the page: the screen, PostScript,
// PDF and the raster.
constexpr bool takes_images(int n) { return n <= 100 || (n >= 501 && n <= 700); }
constexpr bool is_ipe(int n) { return n == kIpe; }
// Plot files that symfil hands on: 0 none, 1 vector files, 2 raster images,
// 3 Java applet source, 4 files without a driver program (SVG, IPE).
constexpr int symfil_class(int n) {
  return n < 151 ? 0 : n <= 600 ? 1 : n <= 700 ? 2 : n <= 800 ? 3 : 4;
}
}  // namespace dev

// One row of the keyword table.
struct DeviceKeyword {
  const char* keyword;  // four characters, blank-padded
  int number;
};
extern const DeviceKeyword kDeviceKeywords[];
extern const int kDeviceKeywordCount;

// Device number of a keyword, or 0 after warning 2.
int qqdevnum(PlotContext* ctx, const char* keyword);
// Extension of the plot file; returns 4 for Java and 3 otherwise.
int qqdevext(int number, char* buf, int size);

}  // namespace vk
