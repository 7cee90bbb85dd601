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

// How a device treats colour tables and its plot file, one bit each.
namespace trait {
// Colours are ink on white paper: the named colours of the small, VGA and
// reversed tables become black where a screen would show white.
constexpr std::uint16_t kPaper = 1u << 0;
// WHITE of the rainbow, spectrum, grey and temperature tables is black.
constexpr std::uint16_t kWhiteIsBlack = 1u << 1;
// The rainbow, spectrum, grey and temperature tables draw on colour 255
// with colour 0 (the page stays the paper's white).
constexpr std::uint16_t kTablesOnWhite = 1u << 2;
// A reversed table keeps background 0 and foreground 255.
constexpr std::uint16_t kReversedKeepsPen = 1u << 3;
// The background mode "reverse" exchanges the table's first and last entry.
constexpr std::uint16_t kReversible = 1u << 4;
// The default colour table is the reversed grey table, not the rainbow.
constexpr std::uint16_t kGreyDefault = 1u << 5;
// The plot file goes through the record buffer of qqsbuf (text records).
constexpr std::uint16_t kRecords = 1u << 6;
// Records are fixed-length and blank-padded (no line ends).
constexpr std::uint16_t kFixedRecords = 1u << 7;
// The driver opens and writes its file itself; the file layer opens none.
constexpr std::uint16_t kOwnFile = 1u << 8;
// The automatic background mode turns the page over to the reversed mode.
constexpr std::uint16_t kReversedByAuto = 1u << 9;
}  // namespace trait

struct DeviceRow {
  const char* keyword;          // four characters, blank-padded
  int number;
  const char* extension;        // of the plot file; "" none
  DeviceClass kind;
  const DeviceDriver* driver;   // null: nothing is drawn (no writer here)
  std::uint16_t traits;         // trait:: bits
};
extern const DeviceRow kDevices[];
extern const int kDeviceCount;

// The first row of a device number, or null.
const DeviceRow* qqdevrow(int number);
// The class of a device number (kNone when no row has it).
DeviceClass qqdevclass(int number);

// Whether the first row of a device number has all the trait bits given
// (false for a number without a row).
bool qqdevtrait(int number, std::uint16_t bits);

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
