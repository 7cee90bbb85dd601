// devtable.h: the device table. One row per device keyword gives its number,
// plot-file extension, class and driver; keyword lookup (metafl), the
// extension of a plot file, the driver of a device number and the class
// predicates below all read these rows.
#pragma once

#include <cstdint>

namespace vk {

struct PlotContext;
struct DeviceDriver;

namespace dev {
constexpr int kWindow1 = 72;      // screen windows 72-79
constexpr int kScreen = 80;       // the standard screen
constexpr int kOpenGL = 81;
constexpr int kConsole = 101;     // keyword CONS; stored as kScreen
constexpr int kGksvel = 201;      // also the default device (core_fields.h)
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
}  // namespace dev

// What kind of output a device makes.
enum class DeviceClass : std::uint8_t {
  kNone,        // no such device
  kWindow,      // a screen window (72-80)
  kOpenGL,      // the GL screen (81)
  kConsole,     // CONS, drawn on the standard screen
  kGksvel,
  kCgm,
  kWmf,
  kEmf,
  kHpgl,
  kPostScript,  // POST, PSCL, EPS, PS
  kPdf,
  kRaster,      // the image files and the memory raster (601-607)
  kJava,
  kSvg,
  kIpe,
};

struct DeviceRow {
  const char* keyword;          // four characters, blank-padded
  int number;
  const char* extension;        // of the plot file; "" none
  DeviceClass kind;
  const DeviceDriver* driver;   // null: nothing is drawn (no writer here)
};
extern const DeviceRow kDevices[];
extern const int kDeviceCount;

// The first row of a device number, or null.
const DeviceRow* qqdevrow(int number);
// The class of a device number (kNone when no row has it).
DeviceClass qqdevclass(int number);

// Device number of a keyword, or 0 after warning 2.
int qqdevnum(PlotContext* ctx, const char* keyword);
// Extension of the plot file; returns its length (3, or 4 for Java).
int qqdevext(int number, char* buf, int size);

// Class predicates: what a device is, asked by its number.
namespace dev {
inline bool is_window(int n) { return qqdevclass(n) == DeviceClass::kWindow; }
// A screen of its own (a window or the GL screen): no plot file.
inline bool is_screen_not_file(int n) { return is_window(n) || qqdevclass(n) == DeviceClass::kOpenGL; }
// A screen, or the console drawn on one.
inline bool is_screen_below_file(int n) { return is_screen_not_file(n) || qqdevclass(n) == DeviceClass::kConsole; }
inline bool is_postscript(int n) { return qqdevclass(n) == DeviceClass::kPostScript; }
inline bool is_pdf(int n) { return qqdevclass(n) == DeviceClass::kPdf; }
// PostScript or PDF.
inline bool is_postscript_family(int n) { return is_postscript(n) || is_pdf(n); }
inline bool is_raster(int n) { return qqdevclass(n) == DeviceClass::kRaster; }
inline bool is_svg(int n) { return qqdevclass(n) == DeviceClass::kSvg; }
inline bool is_ipe(int n) { return qqdevclass(n) == DeviceClass::kIpe; }
// Plot files that symfil hands on: 0 none, 1 vector files, 2 raster images,
// 3 Java applet source, 4 files without a driver program (SVG, IPE).
int symfil_class(int n);
}  // namespace dev

}  // namespace vk
